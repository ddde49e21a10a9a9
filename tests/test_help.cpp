/*
 * Checks the help-text lookup in help_texts.h against fixed expectations, running as a Qt Test
 * suite without a GUI. A help text is built as its title, CR LF, seven ▼, CR LF, then its body.
 * Data slots supply rows to the test slots of the same name, and these compare helpTitleFor,
 * helpTextFor and the caption in helpEntries. Other tests check the exact set of labels with
 * entries, names that must find nothing, a few complete texts, bodies shared between labels and
 * the separate simple help text.
 */
#include "help/help_texts.h"

#include <QSet>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

// Holds no state: each slot looks up the help functions afresh, so the slots can run in any order
// QTest picks.
class TestHelp : public QObject {
    Q_OBJECT
private slots:
    // Each *_data slot only declares columns and rows; QTest runs the slot of the same name once
    // per row, fetching that row's values.
    void entries_data();
    void entries();
    void everyEntryIsWellFormed();
    void onlyTheListedLabelsHaveEntries();
    void withoutEntry_data();
    void withoutEntry();
    void fullTexts_data();
    void fullTexts();
    void sharedBodies_data();
    void sharedBodies();
    void simpleHelp();
};

// Label, caption on the main window, title of the help text, how its body begins.
void TestHelp::entries_data() {
    // Caption and title are separate columns because they differ in several rows: half-width
    // katakana against full-width, spaces inserted between characters, or other words altogether.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("bodyBegins");
    // The Label8 rows use indices 0 to 4, the same range onlyTheListedLabelsHaveEntries expects
    // for that group.
    QTest::newRow("Label8(0)") << u"Label8(0)"_s << u"基本データ入力"_s << u"基本データ入力"_s
                               << u"路線の基本となるデータを入力します。"_s;
    QTest::newRow("Label8(1)") << u"Label8(1)"_s << u"対向車初期設定"_s << u"対向車初期設定"_s
                               << u"路線で登場する対向車両を設定します。"_s;
    QTest::newRow("Label8(2)") << u"Label8(2)"_s << u"線路初期設定"_s << u"線路初期設定"_s
                               << u"路線で登場する線路を設定します。"_s;
    QTest::newRow("Label8(3)") << u"Label8(3)"_s << u"駅初期設定"_s << u"駅初期設定"_s
                               << u"路線で登場する駅を設定します。"_s;
    // Here the caption and the title are different words, so a title taken from the caption would
    // fail this row.
    QTest::newRow("Label8(4)") << u"Label8(4)"_s << u"近景初期設定"_s << u"背景初期設定"_s
                               << u"路線で登場する背景を設定します。"_s;
    QTest::newRow("Label1(0)") << u"Label1(0)"_s << u"路線名"_s << u"路線名"_s << u"路線名を入力します。"_s;
    QTest::newRow("Label1(1)") << u"Label1(1)"_s << u"路線ﾌｫﾙﾀﾞ名"_s << u"路線フォルダ名"_s
                               << u"Velmoraフォルダ内にある路線フォルダよ"_s;
    QTest::newRow("Label1(2)") << u"Label1(2)"_s << u"列車ﾌｫﾙﾀﾞ名"_s << u"列車フォルダ名"_s
                               << u"Velmoraフォルダ内にある列車フォルダよ"_s;
    QTest::newRow("Label1(3)") << u"Label1(3)"_s << u"路線種類"_s << u"路線種類"_s
                               << u"路線種類を入力します。"_s;
    QTest::newRow("Label1(4)") << u"Label1(4)"_s << u"行先"_s << u"行先"_s << u"行先を入力します。"_s;
    QTest::newRow("Label1(5)") << u"Label1(5)"_s << u"乗務車両名"_s << u"乗務車両名"_s
                               << u"乗務車両名を入力します。"_s;
    QTest::newRow("Label1(6)")
        << u"Label1(6)"_s << u"運転用機関車1"_s << u"運転用機関車1"_s
        << u"機関車を運転する場合はコンボボックスより運転する機関車ファイルを選択します。"_s;
    QTest::newRow("Label1(7)") << u"Label1(7)"_s << u"運転用機関車2"_s << u"運転用機関車2"_s
                               << u"運転用機関車2は中間運転車両を設定します。"_s;
    QTest::newRow("Label1(8)") << u"Label1(8)"_s << u"運転用機関車3"_s << u"運転用機関車3"_s
                               << u"運転用機関車3は最終運転車両を設定します。"_s;
    QTest::newRow("Label1(9)") << u"Label1(9)"_s << u"解結音"_s << u"解結音"_s
                               << u"機関車交換を設定した場合は必ず解結音を設定してください。"_s;
    // The caption keeps the spacing shown on the window, while the title drops it.
    QTest::newRow("Label1(10)") << u"Label1(10)"_s << u"乗 務 車(一般)"_s << u"乗務車(一般)"_s
                                << u"一般乗務車両を運転する場合はコンボボックスより運"_s;
    QTest::newRow("Label1(11)") << u"Label1(11)"_s << u"ラ イ ト"_s << u"ライト"_s
                                << u"夜間走行の場合はライト点灯用ファイルを設定します。"_s;
    QTest::newRow("Label1(12)") << u"Label1(12)"_s << u"モーター種類"_s << u"モーター種類"_s
                                << u"モーター種類を選択します。"_s;
    QTest::newRow("Label1(13)") << u"Label1(13)"_s << u"ｱｲﾄﾞﾘﾝｸﾞ音"_s << u"アイドリング音"_s
                                << u"車両が停車中のアイドリング音を選択します。"_s;
    QTest::newRow("Label1(14)") << u"Label1(14)"_s << u"モーター音1"_s << u"モーター音1"_s
                                << u"モーター音を選択します。"_s;
    QTest::newRow("Label1(15)") << u"Label1(15)"_s << u"モーター音2"_s << u"モーター音2"_s
                                << u"モーター音を選択します。"_s;
    QTest::newRow("Label1(16)") << u"Label1(16)"_s << u"モーター音3"_s << u"モーター音3"_s
                                << u"モーター音を選択します。"_s;
    QTest::newRow("Label1(17)") << u"Label1(17)"_s << u"モーター音4"_s << u"モーター音4"_s
                                << u"モーター音を選択します。"_s;
    QTest::newRow("Label1(18)") << u"Label1(18)"_s << u"ブレーキ音"_s << u"ブレーキ音"_s
                                << u"ブレーキ音を設定します。"_s;
    QTest::newRow("Label1(19)") << u"Label1(19)"_s << u"ハンドル"_s << u"ハンドル"_s
                                << u"マスコンが１ハンドルか２ハンドルかを設定します。"_s;
    QTest::newRow("Label1(20)") << u"Label1(20)"_s << u"最高速度"_s << u"最高速度"_s
                                << u"最高速度を設定します。"_s;
    QTest::newRow("Label1(21)") << u"Label1(21)"_s << u"加速度"_s << u"加速度"_s << u"加速度を設定します。"_s;
    QTest::newRow("Label1(22)") << u"Label1(22)"_s << u"警   笛"_s << u"警笛"_s << u"警笛音を設定します。"_s;
    // This body start ends in the half-width stop ｡, which entries() also accepts as a sentence
    // end.
    QTest::newRow("Label1(23)") << u"Label1(23)"_s << u"ATC"_s << u"ATC"_s
                                << u"ATCが搭載されているか未搭載か設定します｡"_s;
    QTest::newRow("Label1(24)") << u"Label1(24)"_s << u"ATC動作音1"_s << u"ATC動作音1"_s
                                << u"ATC動作音を設定します。"_s;
    QTest::newRow("Label1(25)") << u"Label1(25)"_s << u"ATC動作音2"_s << u"ATC動作音2"_s
                                << u"ATC動作音を設定します。"_s;
    QTest::newRow("Label1(26)") << u"Label1(26)"_s << u"ATC動作音3"_s << u"ATC動作音3"_s
                                << u"ATC動作音を設定します。"_s;
    QTest::newRow("Label1(27)") << u"Label1(27)"_s << u"先行車時速"_s << u"先行車時速"_s
                                << u"先行車の時速を設定します。"_s;
    QTest::newRow("Label1(28)") << u"Label1(28)"_s << u"Ｙ座標"_s << u"Ｙ座標"_s
                                << u"各線路の高さ位置を設定します。"_s;
    // Indices 29 and 32 are skipped, matching the gaps in onlyTheListedLabelsHaveEntries and the
    // rows of withoutEntry_data.
    QTest::newRow("Label1(30)") << u"Label1(30)"_s << u"速度"_s << u"速度"_s
                                << u"対向車、併走車の標準速度を設定します。"_s;
    QTest::newRow("Label1(31)") << u"Label1(31)"_s << u"走行音"_s << u"走行音"_s
                                << u"対向車、併走車の走行音を設定します。"_s;
    // This label has the same caption and title as Label1(0) but a different body, so lookup goes
    // by label name and not by caption.
    QTest::newRow("Label1(33)") << u"Label1(33)"_s << u"路線名"_s << u"路線名"_s
                                << u"対向車、併走車が何の路線を走っているか入力します。"_s;
    QTest::newRow("Label1(34)") << u"Label1(34)"_s << u"Ｙ座標"_s << u"Ｙ座標"_s
                                << u"各対向、併走列車の高さ位置を設定します。"_s;
    QTest::newRow("Label1(35)") << u"Label1(35)"_s << u"停通"_s << u"停通"_s
                                << u"各対向、併走列車が乗務車両が停車している駅に停車"_s;
    QTest::newRow("Label1(36)") << u"Label1(36)"_s << u"踏切"_s << u"踏切"_s
                                << u"線路の種類が踏切の場合は設定します。"_s;
    QTest::newRow("Label1(37)") << u"Label1(37)"_s << u"線路ﾌｫﾙﾀﾞ内画像リスト"_s
                                << u"線路フォルダ内画像リスト"_s
                                << u"路線フォルダ名コンボボックスより路線フォルダを選"_s;
    QTest::newRow("Label1(38)") << u"Label1(38)"_s << u"Ｙ座標"_s << u"Ｙ座標"_s
                                << u"各駅の高さ位置を設定します。"_s;
    QTest::newRow("Label1(39)") << u"Label1(39)"_s << u"列車ﾌｫﾙﾀﾞ内ｻｳﾝﾄﾞﾘｽﾄ"_s
                                << u"列車フォルダ内サウンドリスト"_s
                                << u"線路の種類によって走行音を変化することができます。"_s;
    QTest::newRow("Label1(40)") << u"Label1(40)"_s << u"トンネル"_s << u"トンネル"_s
                                << u"背景の種類がトンネルの場合は設定します。"_s;
    QTest::newRow("Label1(41)") << u"Label1(41)"_s << u"駅ﾌｫﾙﾀﾞ内画像ﾘｽﾄ"_s << u"駅フォルダ内画像リスト"_s
                                << u"路線フォルダ名コンボボックスより路線フォルダを選"_s;
    QTest::newRow("Label1(42)") << u"Label1(42)"_s << u"X座標"_s << u"Ｘ座標"_s
                                << u"各駅の乗務車が停車中時の横位置を設定します。"_s;
    QTest::newRow("Label1(43)") << u"Label1(43)"_s << u"対向車ﾌｫﾙﾀﾞ内画像ﾘｽﾄ"_s
                                << u"対向車フォルダ内画像リスト"_s
                                << u"路線フォルダ名コンボボックスより路線フォルダを選"_s;
    QTest::newRow("Label1(44)") << u"Label1(44)"_s << u"ダイヤ"_s << u"出現度"_s
                                << u"各対向、併走列車の出現度を設定します。"_s;
    QTest::newRow("Label1(45)") << u"Label1(45)"_s << u"近景ﾌｫﾙﾀﾞ内画像ﾘｽﾄ"_s << u"背景フォルダ内画像リスト"_s
                                << u"路線フォルダ名コンボボックスより路線フォルダを選"_s;
    QTest::newRow("Label1(46)") << u"Label1(46)"_s << u"駅名入力"_s << u"駅名入力"_s
                                << u"駅名を入力します。"_s;
    QTest::newRow("Label1(47)") << u"Label1(47)"_s << u"停通"_s << u"停通"_s
                                << u"駅に停車するか通過するかを設定します。"_s;
    QTest::newRow("Label1(48)") << u"Label1(48)"_s << u"駅間距離入力"_s << u"駅間距離入力"_s
                                << u"駅間の距離を入力します。"_s;
    QTest::newRow("Label1(49)") << u"Label1(49)"_s << u"駅型"_s << u"駅型"_s << u"駅のタイプを設定します。"_s;
    QTest::newRow("Label1(50)")
        << u"Label1(50)"_s << u"追越"_s << u"追越"_s
        << u"乗務車が駅に停車中、追越を有にすると停車中に追越車が駅に進入し通過します。"_s;
    QTest::newRow("Label1(51)") << u"Label1(51)"_s << u"待機"_s << u"待機"_s
                                << u"単線の場合のみ設定します。"_s;
    QTest::newRow("Label1(52)") << u"Label1(52)"_s << u"開閉"_s << u"開閉"_s
                                << u"列車が駅に停車したときドアが開くかあるいは開かな"_s;
    QTest::newRow("Label2(1)") << u"Label2(1)"_s << u"基本データＢＯＸ"_s << u"基本データＢＯＸ"_s
                               << u"路線データの基本となるＢＯＸです。"_s;
    QTest::newRow("Label2(2)") << u"Label2(2)"_s << u"線路データＢＯＸ"_s << u"主線路データＢＯＸ"_s
                               << u"駅区間内の基本となる線路を構成するＢＯＸです。"_s;
    QTest::newRow("Label2(3)") << u"Label2(3)"_s << u"特殊線路1"_s << u"特殊線路データＢＯＸ"_s
                               << u"駅区間内には基本線路のほかに４つの特殊線路を敷くことができます。"_s;
    QTest::newRow("Label2(7)") << u"Label2(7)"_s << u"近景ﾃﾞｰﾀBOX"_s << u"主背景データＢＯＸ"_s
                               << u"駅区間内の基本となる背景を構成するＢＯＸです。"_s;
    QTest::newRow("Label2(8)") << u"Label2(8)"_s << u"特殊近景1"_s << u"特殊背景データＢＯＸ"_s
                               << u"駅区間内には基本背景のほかに４つの特殊背景を設定することができます。"_s;
    // Label4(0) and Label4(1) begin with the same sentence; sharedBodies checks that their whole
    // bodies are equal.
    QTest::newRow("Label4(0)")
        << u"Label4(0)"_s << u"線路ＩＤ"_s << u"主線路ＩＤ"_s
        << u"駅区間の基本となる主線路を設定するにはまず線路となるファイルを選択します。"_s;
    QTest::newRow("Label4(1)")
        << u"Label4(1)"_s << u"線路ファイル名"_s << u"主線路ファイル名"_s
        << u"駅区間の基本となる主線路を設定するにはまず線路となるファイルを選択します。"_s;
    QTest::newRow("Label4(2)") << u"Label4(2)"_s << u"時：分：秒"_s << u"時：分：秒"_s
                               << u"時刻表を設定します。"_s;
    QTest::newRow("Label4(5)") << u"Label4(5)"_s << u"駅No"_s << u"駅No"_s
                               << u"駅画像ファイルを選択します。"_s;
    QTest::newRow("Label4(6)") << u"Label4(6)"_s << u"駅ファイル名"_s << u"駅ファイル名"_s
                               << u"駅画像ファイルを選択します。"_s;
    QTest::newRow("Label4(13)") << u"Label4(13)"_s << u"近景ＩＤ"_s << u"主背景ＩＤ"_s
                                << u"主背景を設定するにはまず背景となるファイルを２つ選択します。"_s;
    QTest::newRow("Label4(14)") << u"Label4(14)"_s << u"近景ﾌｧｲﾙ名"_s << u"主背景ファイル名"_s
                                << u"主背景を設定するにはまず背景となるファイルを２つ選択します。"_s;
    QTest::newRow("Label4(23)")
        << u"Label4(23)"_s << u"発車ベルファイル名"_s << u"発車ベルファイル名"_s
        << u"リスト内の発車ベルファイルを選択後、ファイル名をダブルクリックします。"_s;
    QTest::newRow("Label4(24)")
        << u"Label4(24)"_s << u"速度制限開始距離"_s << u"速度制限開始距離"_s
        << u"速度制限を設定するにはまずＢＯＸ内の１から１０のラベルをクリックします。"_s;
    QTest::newRow("Label4(25)") << u"Label4(25)"_s << u"速度制限"_s << u"速度制限"_s
                                << u"速度制限の種類は以下のとおりです。"_s;
    // Label3 is the only label without an index in parentheses.
    QTest::newRow("Label3") << u"Label3"_s << u"ＳＣ"_s << u"ＳＣ"_s << u"ショートカットキーです。"_s;
    // The texts placed on the labels whose captions they carry.
    QTest::newRow("Label2(17)") << u"Label2(17)"_s << u"発車ベルデータＢＯＸ"_s << u"発車ベルデータＢＯＸ"_s
                                << u"駅を発車するときの発車ベルを設定するＢＯＸです。"_s;
    // Box and far-scenery labels still need a row here even though their rows come after the
    // others.
    QTest::newRow("Label2(18)") << u"Label2(18)"_s << u"速度制限データＢＯＸ"_s << u"速度制限データＢＯＸ"_s
                                << u"駅区間内の速度制限を設定するＢＯＸです。"_s;
    QTest::newRow("Label4(3)") << u"Label4(3)"_s << u"遠景ＩＤ"_s << u"遠景ＩＤ"_s
                               << u"主遠景を設定するにはまず遠景となるファイルを２つ選択します。"_s;
    QTest::newRow("Label4(4)") << u"Label4(4)"_s << u"遠景ﾌｧｲﾙ名"_s << u"遠景ファイル名"_s
                               << u"主遠景を設定するにはまず遠景となるファイルを２つ選択します。"_s;
}

void TestHelp::entries() {
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(QString, bodyBegins);

    // The title is checked on its own, before and apart from the assembled text.
    QCOMPARE(helpTitleFor(label), title);
    const std::optional<QString> text = helpTextFor(label);
    QVERIFY(text.has_value());
    // For Label1(0) the head is "路線名", CR LF, seven ▼ and CR LF: 3 + 2 + 7 + 2 = 14 characters,
    // after which the body must begin.
    const QString head = title + u"\r\n▼▼▼▼▼▼▼\r\n"_s;
    QVERIFY2(text->startsWith(head + bodyBegins), qPrintable(*text));
    // A row that stops mid-sentence gives only the start of the body, so the text must run
    // strictly past it. A row ending in a full stop may be the whole body, so no length is
    // required.
    if (!bodyBegins.endsWith(u'。') && !bodyBegins.endsWith(u'｡')) // given only up to mid-sentence
        QVERIFY2(text->size() > head.size() + bodyBegins.size(), qPrintable(*text));

    // The caption is reachable only through the entry list; the entry is found by exact label
    // match, which also shows that helpTextFor and helpEntries agree on the label.
    const auto& all = helpEntries();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const HelpEntry& e) { return e.label == label; });
    QVERIFY(it != all.end());
    QCOMPARE(it->caption, caption);
}

void TestHelp::everyEntryIsWellFormed() {
    for (const HelpEntry& e : helpEntries()) {
        // value() throws if an entry's own label yields no text, which fails the test instead of
        // comparing.
        const QString text = helpTextFor(e.label).value();
        // The text must be exactly title, CR LF, separator, CR LF, body, with nothing added or
        // trimmed.
        QCOMPARE(text, e.title + u"\r\n"_s + u"▼▼▼▼▼▼▼"_s + u"\r\n"_s + e.body);
        QVERIFY2(!e.title.isEmpty() && !e.body.trimmed().isEmpty(), qPrintable(e.label));
        // A trailing line break would leave an empty last line in the help window text.
        QVERIFY2(!text.endsWith(u'\n') && !text.endsWith(u'\r'), qPrintable(e.label));
        // Every line break is CR LF: no lone CR or LF.
        QString rest = text;
        // Once every CR LF pair is removed, any CR or LF still present was alone. For example,
        // "a\r\n\nb" leaves "a\nb" and fails.
        rest.remove(u"\r\n"_s);
        QVERIFY2(!rest.contains(u'\r') && !rest.contains(u'\n'), qPrintable(e.label));
        // Two CR LF pairs in a row would be a blank line inside the body.
        QVERIFY2(!e.body.contains(u"\r\n\r\n"_s), qPrintable(e.label));
    }
}

void TestHelp::onlyTheListedLabelsHaveEntries() {
    // Built from index ranges: 5 Label8 + 51 Label1 (0 to 52 without 29 and 32) + 7 Label2 + 12
    // Label4 + Label3 = 76 names, the same as the rows in entries_data.
    QStringList expected;
    for (int i = 0; i <= 4; ++i)
        expected << helpLabelName(u"Label8", i);
    for (int i = 0; i <= 52; ++i)
        if (i != 29 && i != 32) expected << helpLabelName(u"Label1", i);
    for (int i : {1, 2, 3, 7, 8, 17, 18})
        expected << helpLabelName(u"Label2", i);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 13, 14, 23, 24, 25})
        expected << helpLabelName(u"Label4", i);
    expected << u"Label3"_s;

    const QStringList labels = helpLabels();
    // The size comparison catches a duplicate in helpLabels that the set comparison alone would
    // hide.
    QCOMPARE(labels.size(), expected.size());
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()), QSet<QString>(expected.begin(), expected.end()));
    // One label per entry, so no entry is missing from helpLabels or listed twice.
    QCOMPARE(labels.size(), helpEntries().size());
}

// Each row must find neither a text nor a title.
void TestHelp::withoutEntry_data() {
    QTest::addColumn<QString>("label");
    // Unlisted labels of the hovered groups, among them the far-scenery and box labels.
    for (const char* name :
         {"Label1(29)", "Label1(32)", "Label1(53)", "Label1(70)", "Label1(97)", "Label2(0)",
          "Label2(4)",  "Label2(6)",  "Label2(9)",  "Label2(11)", "Label2(12)", "Label2(13)",
          "Label2(14)", "Label2(16)", "Label4(7)",  "Label4(15)", "Label4(26)", "Label8(5)",
          "Label8(6)",  "Label8(7)",  "Label5(0)",  "Label6(0)"})
        QTest::newRow(name) << QString::fromLatin1(name);
    // Names that are not the exact key of an entry.
    QTest::newRow("no index") << u"Label1"_s;
    // Keys are matched as exact strings: no index is stripped, no case folded, no blank trimmed
    // and no number normalised, as the following rows show.
    QTest::newRow("index on a single label") << u"Label3(0)"_s;
    QTest::newRow("lower case") << u"label3"_s;
    QTest::newRow("blank inside") << u"Label1( 44)"_s;
    QTest::newRow("leading zero") << u"Label1(044)"_s;
    // An empty name must find nothing as well.
    QTest::newRow("empty") << QString();
}

void TestHelp::withoutEntry() {
    QFETCH(QString, label);
    // Absence shows in both functions: no optional value and an empty title.
    QVERIFY(!helpTextFor(label).has_value());
    QVERIFY(helpTitleFor(label).isEmpty());
}

void TestHelp::fullTexts_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    // Complete texts, compared character for character, including line breaks inside the body.
    QTest::newRow("Label1(0)") << u"Label1(0)"_s
                               << u"路線名\r\n"
                                  u"▼▼▼▼▼▼▼\r\n"
                                  u"路線名を入力します。\r\n"
                                  u"例えばＪＲ総武線(三鷹-津田沼)　普通　津田沼行　1118B"_s;
    // This body ends with a trailing space, which the exact comparison requires to stay;
    // everyEntryIsWellFormed forbids only trailing CR or LF.
    QTest::newRow("Label1(49)")
        << u"Label1(49)"_s
        << u"駅型\r\n"
           u"▼▼▼▼▼▼▼\r\n"
           u"駅のタイプを設定します。駅型には３種類あり①対向②島内③島外の３つです。対向とは対向型駅舎で駅は列車の一番手前に描画されます。島内とは島型駅舎を意味し、列車は一番奥に表示されます。島外も島型駅舎ですが列車は駅より手前に表示されます。基本的に対向型駅舎は線路は見えませんが島外型駅舎は線路が見えます。ラベルをクリックすると下のデータフィールドが-駅型-にジャンプしますので駅型リストボックスから①対向②島内③島外を選択しダブルクリックします "_s;
    // A body of several lines joined by CR LF, with no break after the last line.
    QTest::newRow("Label4(25)")
        << u"Label4(25)"_s
        << u"速度制限\r\n"
           u"▼▼▼▼▼▼▼\r\n"
           u"速度制限の種類は以下のとおりです。\r\n"
           u"００・・・制限解除\r\n"
           u"０１・・・デッドセクション予告\r\n"
           u"０２・・・デッドセクション開始\r\n"
           u"０３・・・デッドセクション解除\r\n"
           u"０４・・・警笛\r\n"
           u"３５１・・・３５は速度制限数値を表し、１は左へ分岐、２は右へ分岐を表します。\r\n"
           u"２５～１２０・・・速度制限数値を表します。"_s;
    QTest::newRow("Label2(1)")
        << u"Label2(1)"_s
        << u"基本データＢＯＸ\r\n"
           u"▼▼▼▼▼▼▼\r\n"
           u"路線データの基本となるＢＯＸです。入力項目としては①時：分：秒②駅名入力③駅間距離入力④停通⑤駅型⑥開閉⑦待機⑧追越⑨駅ファイル名の９項目です。各詳細機能についてはＢＯＸ内のラベルにマウスを合わせてください。"_s;
    QTest::newRow("Label8(0)")
        << u"Label8(0)"_s
        << u"基本データ入力\r\n"
           u"▼▼▼▼▼▼▼\r\n"
           u"路線の基本となるデータを入力します。赤色のコンボボックスである路線フォルダ名コンボボックス及び列車フォルダ名コンボボックスは必ず指定してください。各詳細機能については画面上部にあるHelpWindowボタンをクリック後、各ラベルにマウスを合わせてください。"_s;
    QTest::newRow("Label3")
        << u"Label3"_s
        << u"ＳＣ\r\n"
           u"▼▼▼▼▼▼▼\r\n"
           u"ショートカットキーです。下の各ボタンをクリックすると項目へジャンプします。"_s;
}

// value() throws if the label has no text, so a missing entry fails here too.
void TestHelp::fullTexts() {
    QFETCH(QString, label);
    QFETCH(QString, text);
    QCOMPARE(helpTextFor(label).value(), text);
}

// Labels whose help differs only in the title.
void TestHelp::sharedBodies_data() {
    // Each row lists labels whose texts must share one body under different titles.
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("main track") << QStringList{u"Label4(0)"_s, u"Label4(1)"_s};
    QTest::newRow("station") << QStringList{u"Label4(5)"_s, u"Label4(6)"_s};
    QTest::newRow("main scenery") << QStringList{u"Label4(13)"_s, u"Label4(14)"_s};
    QTest::newRow("far scenery") << QStringList{u"Label4(3)"_s, u"Label4(4)"_s};
    QTest::newRow("motor sounds") << QStringList{u"Label1(15)"_s, u"Label1(16)"_s, u"Label1(17)"_s};
}

void TestHelp::sharedBodies() {
    QFETCH(QStringList, labels);
    // Separator of 2 + 7 + 2 = 11 characters between title and body.
    const QString separator = u"\r\n▼▼▼▼▼▼▼\r\n"_s;
    const QString first = helpTextFor(labels[0]).value();
    // The body is everything after the first separator in the first label's text. With a
    // three-character title, indexOf gives 3 and the body starts at 3 + 11 = 14.
    const QString body = first.mid(first.indexOf(separator) + separator.size());
    QSet<QString> titles;
    for (const QString& label : labels) {
        const QString text = helpTextFor(label).value();
        // Every label in the row, the first one included, must rebuild from its own title, the
        // separator and that shared body.
        QCOMPARE(text, helpTitleFor(label) + separator + body);
        titles.insert(helpTitleFor(label));
    }
    // Distinct titles show the labels are separate entries; for "motor sounds" that means 3 titles
    // for 3 labels.
    QCOMPARE(titles.size(), labels.size());
}

void TestHelp::simpleHelp() {
    // Two sections: the first ends with the seven ▲ line, and the second starts with its own title
    // and ▼ separator. Adjacent literals are joined with no break, so a line split in the source
    // is still one line of text.
    const QString expected =
        u"操作方法\r\n"
        u"▼▼▼▼▼▼▼\r\n"
        u"－－－－－－－－\r\n"
        u"メイン画面の移動\r\n"
        u"－－－－－－－－\r\n"
        u"①マウスの左ボタンを押したままドラッグすると上下に移動します\r\n"
        u"②画面左上の各ショートカットキーを押すと各設定画面にジャンプします\r\n"
        u"－－－－－－－－\r\n"
        u"各項目の解説\r\n"
        u"－－－－－－－－\r\n"
        u"各ラベルにマウスを乗せるとHelpWindow画面に解説が記載されます\r\n"
        u"－－－－－－－－\r\n"
        u"各項目へのジャンプ\r\n"
        u"－－－－－－－－\r\n"
        u"路線データ入力内の各ＢＯＸ内のラベルをクリックするとデータフィールド（格子の入った画面）内の各項目"
        u"へジャンプします\r\n"
        u"－－－－－－－－\r\n"
        u"データフィールドへの入力\r\n"
        u"－－－－－－－－\r\n"
        u"左側のリスト内の各項目をダブルクリックするかリスト内の項目をドラッグしリスト右にある＞ボタンをクリ"
        u"ック（一括選択）します\r\n"
        u"▲▲▲▲▲▲▲\r\n"
        u"フォルダ構成\r\n"
        u"▼▼▼▼▼▼▼\r\n"
        u"Ｖｅｌｍｏｒａフォルダ内は以下のようになっています\r\n"
        u"－－－－－－－－\r\n"
        u"メインフォルダ\r\n"
        u"　　　└　列車フォルダ\r\n"
        u"　　　　　　　　└　各列車名フォルダ\r\n"
        u"　　　　　　　　　　　　　　　　└　dayフォルダ\r\n"
        u"　　　　　　　　　　　　　　　　└　nightフォルダ（夕方４時から夜中の２時までの走行及びトンネル走行"
        u"の場合）\r\n"
        u"メインフォルダ\r\n"
        u"　　　└　路線素材フォルダ\r\n"
        u"　　　　　　　　　└　各路線名フォルダ\r\n"
        u"　　　　　　　　　　　　　　　　└　dayフォルダ\r\n"
        u"　　　　　　　　　　　　　　　　└　eveningフォルダ（夕方４時から夜７時までの走行の場合）\r\n"
        u"　　　　　　　　　　　　　　　　└　nightフォルダ（夜７時から夜中の２時までの走行の場合）"_s;

    QCOMPARE(simpleHelpText(), expected);
    // Counts the breaks apart from the literal: 34 CR LF pairs means 35 lines, the last with no
    // break.
    QCOMPARE(simpleHelpText().count(u"\r\n"_s), 34);
}

// Creates a QCoreApplication, not a QApplication, so the suite needs no display.
QTEST_GUILESS_MAIN(TestHelp)
#include "test_help.moc"
