/*
 * Builds the main window's fixed list of controls once and hands it out for the rest of the run.
 * buildLayout appends one ControlSpec per control with its kind and caption. placeAll then finds
 * each control by name to set its parent, geometry and colours, and fills in label captions from
 * the help entries and its own tables. Controls of the window itself and controls inside Picture1
 * are measured in twips; everything on the canvas Picture2 and its boxes is measured in pixels.
 * geometryInTwips tells the two apart. Every control must be added before it is placed, or the
 * build stops the program.
 */
#include "editor/state/window_layout.h"

#include "document/route_document.h"
#include "help/help_texts.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// Names one element of a control array: at("Text1", 4) gives "Text1(4)".
QString at(const QString& base, int i) { return base + u'(' + QString::number(i) + u')'; }

const QColor kLightGrey(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kNoteColour(255, 255, 160);

// Geometry, parents, colours and the captions of the labels, by name.
class Placer {
public:
    // Indexes each name by its position in the list. The list is held by reference and must
    // outlive the Placer.
    explicit Placer(QVector<ControlSpec>& l) : l_(l) {
        for (int i = 0; i < l_.size(); ++i)
            index_.insert(l_[i].name, i);
    }
    // An unknown name is fatal, so a misspelt name stops the very first build. The spec is
    // returned so that a caller can set a colour on the same line.
    ControlSpec& operator()(const QString& name, const QString& parent, int x, int y, int w, int h) {
        const int i = index_.value(name, -1);
        if (i < 0)
            qFatal("layout: no control %s", qPrintable(name));
        ControlSpec& s = l_[i];
        s.parent = parent;
        s.geometry = QRect(x, y, w, h);
        return s;
    }
    // Looks a control up without placing it; used for captions and colours of controls placed
    // elsewhere.
    ControlSpec& spec(const QString& name) { return l_[index_.value(name)]; }
    // A caption label in light grey.
    ControlSpec& label(const QString& name, const QString& parent, int x, int y, int w, int h = 18) {
        ControlSpec& s = (*this)(name, parent, x, y, w, h);
        // Keeps a background that was set before, and otherwise makes it light grey.
        if (!s.back.isValid())
            s.back = kLightGrey;
        return s;
    }

private:
    QVector<ControlSpec>& l_;
    QHash<QString, int> index_;
};

void placeAll(QVector<ControlSpec>& l) {
    Placer p(l);
    // An empty parent marks a control of the window itself; geometryInTwips measures those in
    // twips.
    const QString win;
    const QString canvas = u"Picture2"_s;

    // Captions of the labels that the help table names.
    for (const HelpEntry& e : helpEntries())
        for (ControlSpec& s : l)
            if (s.name == e.label && s.caption.isEmpty())
                s.caption = e.caption;
    // Unlike the help loop above, these overwrite any caption the help already gave, whether or
    // not one was set.
    const std::pair<int, const char16_t*> label1[] = {
        {53, u"勾配距離1"}, {59, u"勾配距離2"}, {64, u"勾配距離3"}, {65, u"勾配距離4"}, {60, u"勾配1"},
        {67, u"勾配2"}, {85, u"勾配3"}, {87, u"勾配4"}, {66, u"勾配値1"}, {68, u"勾配値2"}, {86, u"勾配値3"},
        {88, u"勾配値4"}, {70, u"特線1区間始"}, {69, u"特線1区間終"}, {72, u"特線2区間始"}, {71, u"特線2区間終"},
        {74, u"特線3区間始"}, {73, u"特線3区間終"}, {76, u"特線4区間始"}, {75, u"特線4区間終"},
        {77, u"特近1区間始入力"}, {78, u"特近1区間終入力"}, {80, u"特近2区間始入力"}, {79, u"特近2区間終入力"},
        {82, u"特近3区間始入力"}, {81, u"特近3区間終入力"}, {84, u"特近4区間始入力"}, {83, u"特近4区間終入力"},
        {90, u"特遠1区間始入力"}, {91, u"特遠1区間終入力"}, {92, u"特遠2区間始入力"}, {93, u"特遠2区間終入力"},
        {94, u"特遠3区間始入力"}, {95, u"特遠3区間終入力"}, {96, u"特遠4区間始入力"}, {97, u"特遠4区間終入力"}};
    for (const auto& [i, text] : label1)
        p.spec(at(u"Label1"_s, i)).caption = QString::fromUtf16(text);
    const QString label2[] = {u"基本データＢＯＸ"_s, u"線路データＢＯＸ"_s, u"特殊線路1"_s, u"特殊線路2"_s,
                              u"特殊線路3"_s, u"特殊線路4"_s, u"近景ﾃﾞｰﾀBOX"_s, u"特殊近景1"_s, u"特殊近景2"_s,
                              u"特殊近景3"_s, u"特殊近景4"_s, u"遠景ﾃﾞｰﾀBOX"_s, u"特殊遠景1"_s, u"特殊遠景2"_s,
                              u"特殊遠景3"_s, u"特殊遠景4"_s, u"発車ベルデータＢＯＸ"_s, u"速度制限データＢＯＸ"_s};
    // j runs from 1 to match the Label2 element numbers, so the caption comes from label2[j - 1].
    for (int j = 1; j <= 18; ++j)
        p.spec(at(u"Label2"_s, j)).caption = label2[j - 1];

    // The window, in twips: command bar, the line under it, the shortcut column, the viewport.
    p(u"Command1"_s, win, 480, 120, 1680, 375);
    p(u"Command2"_s, win, 2280, 120, 1680, 375);
    p(u"Command6"_s, win, 4080, 120, 1560, 375);
    p(at(u"Command13"_s, 0), win, 5760, 120, 420, 375);
    p(at(u"Command13"_s, 1), win, 6240, 120, 420, 375);
    p(u"Command9"_s, win, 7200, 120, 1680, 375);
    p(u"Command11"_s, win, 9000, 120, 1680, 375);
    p(u"ProgressBar1"_s, win, 11280, 120, 3630, 375);
    // At 60000 twips wide, the line reaches past the right edge of the window.
    p(u"Line1"_s, win, 0, 600, 60000, 30).back = QColor(255, 255, 128);
    p(u"Label3"_s, win, 50, 960, 600, 330).back = kGrey;
    // Seven buttons 600 twips apart: k = 6 puts the last one at top 5280.
    for (int k = 0; k < 7; ++k)
        p(at(u"Command7"_s, k), win, 120, 1680 + 600 * k, 480, 480);
    // The viewport's inside, within its 2-pixel border: parked panels (left 950) lie beyond it.
    p(u"Picture1"_s, win, 720 + 30, 840 + 30, 14295 - 60, 10180 - 60);
    // Picture2's own geometry is measured in twips because its parent is Picture1; the controls
    // inside it are measured in pixels.
    p(u"Picture2"_s, u"Picture1"_s, 0, 0, 20000, 58500).back = QColor(64, 64, 64);

    // The canvas, in pixels. Section banners.
    const int bannerTop[] = {8, 704, 1328, 1680, 2008, 2600, 3200};
    for (int k = 0; k < 7; ++k)
        p(at(u"Label8"_s, k), canvas, 8, bannerTop[k], 136, 22).back = kGrey;

    // Basic data: one row per field, 24 pixels apart.
    auto rowTop = [](int r) { return 48 + 24 * r; };
    // Maps each row to its Label1 caption: row 2 shows Label1(0), and rows 24 and 25 show
    // Label1(24) and Label1(27). Label1(25) and Label1(26) stand further along row 24.
    const int captionOfRow[] = {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27};
    for (int r = 0; r < 26; ++r)
        p.label(at(u"Label1"_s, captionOfRow[r]), canvas, 8, rowTop(r), 104, 22);
    struct Field { const char16_t* name; int row; int width; };
    const Field fields[] = {
        {u"Combo1", 0, 160}, {u"Combo2", 1, 160}, {u"Text1(0)", 2, 300}, {u"Text1(1)", 3, 140},
        {u"Text1(2)", 4, 140}, {u"Text1(3)", 5, 140}, {u"Combo3(0)", 6, 140}, {u"Combo3(1)", 7, 140},
        {u"Combo3(2)", 8, 140}, {u"Combo4(0)", 9, 140}, {u"Combo3(3)", 10, 140}, {u"Combo9", 11, 140},
        {u"Combo6(0)", 12, 140}, {u"Combo5(2)", 13, 140}, {u"Combo5(3)", 14, 140}, {u"Combo5(4)", 15, 140},
        {u"Combo5(5)", 16, 140}, {u"Combo5(6)", 17, 140}, {u"Combo5(7)", 18, 140}, {u"Combo6(1)", 19, 140},
        {u"Text1(13)", 20, 80}, {u"Text1(14)", 21, 80}, {u"Combo5(8)", 22, 140}, {u"Combo6(2)", 23, 140},
        {u"Combo4(1)", 24, 120}, {u"Text1(15)", 25, 80}};
    for (const Field& f : fields)
        p(QString::fromUtf16(f.name), canvas, 120, rowTop(f.row), f.width, 22);
    for (const char16_t* folder : {u"Combo1", u"Combo2"})
        p.spec(QString::fromUtf16(folder)).back = QColor(255, 192, 192);
    // The ATC sounds side by side.
    p.label(at(u"Label1"_s, 25), canvas, 248, rowTop(24), 80, 22);
    p(at(u"Combo4"_s, 2), canvas, 332, rowTop(24), 120, 22);
    p.label(at(u"Label1"_s, 26), canvas, 460, rowTop(24), 80, 22);
    p(at(u"Combo4"_s, 3), canvas, 544, rowTop(24), 120, 22);
    // Position and mask boxes of the crew vehicles and the light, under their headings.
    const QColor cyan(192, 255, 255), yellow(255, 255, 192), orange(255, 224, 192), green(192, 255, 192);
    // The four boxes fill rows 6, 7, 8 and 10. Row 9 is skipped because the preview button
    // Command3(0) stands there at x 264, over the first box column.
    const int crewRow[] = {6, 7, 8, 10};
    const int boxLeft[] = {272, 336, 400, 464};
    for (int i = 0; i < 4; ++i)
        p.label(at(u"Label13"_s, i), canvas, boxLeft[i], rowTop(5), 60, 22);
    for (int i = 0; i < 4; ++i) {
        p(at(u"Text10"_s, i), canvas, boxLeft[0], rowTop(crewRow[i]), 60, 22).back = cyan;
        p(at(u"Text11"_s, i), canvas, boxLeft[1], rowTop(crewRow[i]), 60, 22).back = yellow;
        p(at(u"Text2"_s, i), canvas, boxLeft[2], rowTop(crewRow[i]), 60, 22).back = orange;
        p(at(u"Text3"_s, i), canvas, boxLeft[3], rowTop(crewRow[i]), 60, 22).back = green;
    }
    // The light's two boxes sit in row 11, in the first two box columns, and keep the same colours
    // as those columns.
    p(at(u"Text1"_s, 4), canvas, boxLeft[0], rowTop(11), 60, 22).back = cyan;
    p(at(u"Text1"_s, 12), canvas, boxLeft[1], rowTop(11), 60, 22).back = yellow;
    // The door sounds in the crew-car row, and the preview buttons at the right of the sound rows.
    p.label(at(u"Label13"_s, 4), canvas, 540, rowTop(9), 140, 22);
    p.label(at(u"Label13"_s, 5), canvas, 688, rowTop(9), 140, 22);
    p(at(u"Combo5"_s, 0), canvas, 540, rowTop(10), 140, 22);
    p(at(u"Combo5"_s, 1), canvas, 688, rowTop(10), 140, 22);
    p(at(u"Command4"_s, 0), canvas, 836, rowTop(10), 44, 22);
    // Preview buttons Command4(1) to Command4(7) sit at x 264, just right of the 140-wide combos
    // in those rows, which end at 260.
    const int soundRow[] = {13, 14, 15, 16, 17, 18, 22};
    for (int i = 0; i < 7; ++i)
        p(at(u"Command4"_s, 1 + i), canvas, 264, rowTop(soundRow[i]), 44, 22);
    p(at(u"Command3"_s, 0), canvas, 264, rowTop(9), 44, 22);
    p(at(u"Command3"_s, 1), canvas, 672, rowTop(24), 44, 22);
    // Label9 is 44 pixels tall and spans rows 11 and 12.
    p(u"Label9"_s, canvas, 400, rowTop(11), 540, 44).fore = kNoteColour;
    p(u"Label12"_s, canvas, 224, rowTop(25), 700, 22).fore = kNoteColour;

    // Oncoming trains: the table labels, the entry box, the nine panels.
    p(at(u"Label8"_s, 7), canvas, 8, 736, 112, 20).back = kGrey;
    // The table labels stand at their tops: the first four evenly from 11400 to 12480 twips, the
    // main-line five evenly from 12840 to 14760. That leaves no room between the groups, so the
    // caption "本線" and its dashed lines stand upright beside the main-line five, the words and
    // dashes wrapping one to a line.
    for (int k = 0; k < 4; ++k)
        p(at(u"Label5"_s, k), canvas, 8, 760 + 24 * k, 112, 20).back = kGrey;
    // The 18-pixel width makes the dashes and the caption wrap one to a line. The three pieces run
    // from top 856 to 1004, beside Label5(4) to Label5(8).
    p(u"Line2"_s, canvas, 8, 856, 18, 44).fore = kLightGrey;
    p(u"Label11"_s, canvas, 8, 902, 18, 52).fore = kLightGrey;
    p(u"Line3"_s, canvas, 8, 956, 18, 48).fore = kLightGrey;
    for (int k = 4; k < 9; ++k)
        p(at(u"Label5"_s, k), canvas, 30, 856 + 32 * (k - 4), 90, 20).back = kGrey;
    // Sits under the last table label, which ends at 984 + 20 = 1004.
    p(at(u"AllClear"_s, 0), canvas, 8, 1016, 90, 26);
    const QString box0 = at(u"Picture7"_s, 0);
    // Controls placed inside box0 take coordinates relative to the box.
    p(box0, canvas, 128, 760, 576, 282);
    p.label(at(u"Label1"_s, 43), box0, 4, 2, 150);
    p(at(u"List1"_s, 0), box0, 4, 22, 150, 254);
    p(at(u"Command8"_s, 0), box0, 158, 120, 28, 28);
    // Each pair is a Label1 caption index and an entry box; the boxes stack 48 pixels apart. The
    // first three are the boxes that EntryState keeps one row per oncoming table for.
    const std::pair<int, const char16_t*> oncomingBoxes[] = {
        {33, u"Text1(16)"}, {30, u"Text1(17)"}, {34, u"Text5"}, {31, u"Combo8(0)"}};
    for (int i = 0; i < 4; ++i) {
        p.label(at(u"Label1"_s, oncomingBoxes[i].first), box0, 192, 2 + 48 * i, 120);
        p(QString::fromUtf16(oncomingBoxes[i].second), box0, 192, 22 + 48 * i, 120, 22);
    }
    p(at(u"Command5"_s, 0), box0, 192, 216, 44, 24);
    p.label(at(u"Label1"_s, 35), box0, 320, 2, 80);
    p(at(u"List1"_s, 1), box0, 320, 22, 80, 254);
    p.label(at(u"Label1"_s, 44), box0, 404, 2, 80);
    p(at(u"List1"_s, 40), box0, 404, 22, 80, 254);
    p.label(at(u"Label13"_s, 16), box0, 488, 2, 80);
    p(at(u"List1"_s, 41), box0, 488, 22, 80, 254);
    // Only panel 0 sits at x 8. Panels 1 to 8 share left 950 and top 1048, which the viewport's
    // comment calls parked.
    for (int k = 0; k < kOncomingTables; ++k) {
        const QString panel = at(u"Picture11"_s, k);
        p(panel, canvas, k == 0 ? 8 : 950, 1048, 930, 272);
        // Label5(12 + k) gets the same caption as Label5(k) in buildLayout.
        p(at(u"Label5"_s, 12 + k), panel, 4, 2, 120, 20).back = kLightGrey;
        p.label(at(u"Label13"_s, 6 + k), panel, 132, 2, 60, 20);
        p(at(u"Label10"_s, k), panel, 196, 2, 240, 20).back = Qt::white;
        p(at(u"MSFlexGrid1"_s, k), panel, 4, 26, 922, 242);
    }

    // Track.
    p(at(u"AllClear"_s, 1), canvas, 504, 1336, 90, 26);
    const QString box1 = at(u"Picture7"_s, 1);
    // The track grid starts at x 504, just right of this 488-wide box.
    p(box1, canvas, 8, 1368, 488, 300);
    p.label(at(u"Label1"_s, 37), box1, 4, 2, 150);
    p(at(u"List1"_s, 2), box1, 4, 22, 150, 272);
    p(at(u"Command8"_s, 1), box1, 158, 120, 28, 28);
    p.label(at(u"Label1"_s, 28), box1, 192, 2, 80);
    p(u"Text12"_s, box1, 192, 22, 80, 22);
    p.label(at(u"Label1"_s, 36), box1, 192, 50, 80);
    p(at(u"List1"_s, 3), box1, 192, 70, 80, 224);
    p.label(at(u"Label1"_s, 39), box1, 278, 2, 150);
    p(at(u"List1"_s, 4), box1, 278, 22, 150, 272);
    p(at(u"Command4"_s, 8), box1, 432, 22, 44, 24);
    // The grid sits at the same top as box1, beside it.
    p(u"MSFlexGrid2"_s, canvas, 504, 1368, 440, 300);

    // Stations.
    p(at(u"AllClear"_s, 2), canvas, 352, 1688, 90, 26);
    const QString box2 = at(u"Picture7"_s, 2);
    // The station grid at x 352 leaves a gap of 8 after this 336-wide box.
    p(box2, canvas, 8, 1720, 336, 280);
    p.label(at(u"Label1"_s, 41), box2, 4, 2, 150);
    p(at(u"List1"_s, 5), box2, 4, 22, 150, 252);
    p(at(u"Command8"_s, 2), box2, 158, 120, 28, 28);
    p.label(at(u"Label1"_s, 42), box2, 192, 2, 80);
    p(u"Text6"_s, box2, 192, 22, 80, 22);
    p.label(at(u"Label1"_s, 38), box2, 192, 50, 80);
    p(u"Text7"_s, box2, 192, 70, 80, 22);
    p(u"MSFlexGrid3"_s, canvas, 352, 1720, 560, 280);

    // Near and far scenery.
    p(at(u"AllClear"_s, 3), canvas, 360, 2008, 90, 26);
    const QString box3 = at(u"Picture7"_s, 3);
    // The near-scenery box and grid start at 2048, under their banner at 2008.
    p(box3, canvas, 8, 2048, 344, 540);
    p.label(at(u"Label1"_s, 45), box3, 4, 2, 150);
    p(at(u"List1"_s, 6), box3, 4, 22, 150, 512);
    p(at(u"Command8"_s, 3), box3, 158, 120, 28, 28);
    p.label(at(u"Label1"_s, 40), box3, 192, 2, 80);
    p(at(u"List1"_s, 7), box3, 192, 22, 80, 120);
    p(u"MSFlexGrid4"_s, canvas, 360, 2048, 420, 540);
    p(at(u"AllClear"_s, 5), canvas, 360, 2600, 90, 26);
    const QString box4 = at(u"Picture7"_s, 4);
    // The far-scenery section repeats the near layout at top 2640, with AllClear(5) above it.
    p(box4, canvas, 8, 2640, 344, 540);
    p.label(at(u"Label13"_s, 15), box4, 4, 2, 150);
    p(at(u"List1"_s, 23), box4, 4, 22, 150, 512);
    p(at(u"Command8"_s, 4), box4, 158, 120, 28, 28);
    p(u"MSFlexGrid6"_s, canvas, 360, 2640, 420, 540);

    // Route data: box labels, the six input boxes, the grid and its paging buttons.
    p(at(u"AllClear"_s, 4), canvas, 152, 3200, 76, 26);
    // Two columns of nine: j = 10 restarts at top 3232 in the column at x 112, and each row is 36
    // pixels apart.
    for (int j = 1; j <= 18; ++j)
        p(at(u"Label2"_s, j), canvas, j <= 9 ? 8 : 112, 3232 + 36 * ((j - 1) % 9), 100, 32).back = kGrey;
    for (int b = 0; b < 6; ++b)
        p(at(u"Picture4"_s, b), canvas, b == 0 ? 232 : 950, 3200, 713, 338);
    // The grid starts at 3544, under the boxes, which end at 3200 + 338 = 3538.
    p(u"MSFlexGrid5"_s, canvas, 8, 3544, 889, 310);
    p(at(u"Command10"_s, 0), canvas, 902, 3544, 40, 40);
    // The bottom button ends at 3814 + 40 = 3854, level with the grid's bottom, 3544 + 310.
    p(at(u"Command10"_s, 1), canvas, 902, 3814, 40, 40);

    // Puts a caption label at y 2 and its control at y 22 in one column of the given box, with the
    // same x and width.
    auto column = [&](const QString& box, const QString& label, const QString& control, int x, int w, int h) {
        p.label(label, box, x, 2, w);
        p(control, box, x, 22, w, h);
    };
    const QString rb[6] = {at(u"Picture4"_s, 0), at(u"Picture4"_s, 1), at(u"Picture4"_s, 2),
                           at(u"Picture4"_s, 3), at(u"Picture4"_s, 4), at(u"Picture4"_s, 5)};
    // Box 0: times, station name and distance, the station lists.
    column(rb[0], at(u"Label4"_s, 2), at(u"List1"_s, 10), 4, 84, 312);
    column(rb[0], at(u"Label1"_s, 46), u"Text8"_s, 92, 110, 22);
    p.label(at(u"Label1"_s, 48), rb[0], 92, 50, 110);
    p(u"Text9"_s, rb[0], 92, 70, 110, 22);
    // Each pair is a Label1 caption and a List1 element, placed 60 pixels apart: i = 4 lands at x
    // 446.
    const std::pair<int, int> stationLists[] = {{47, 8}, {49, 9}, {50, 15}, {51, 16}, {52, 17}};
    for (int i = 0; i < 5; ++i)
        column(rb[0], at(u"Label1"_s, stationLists[i].first), at(u"List1"_s, stationLists[i].second), 206 + 60 * i,
               56, 312);
    column(rb[0], at(u"Label4"_s, 5), at(u"List1"_s, 13), 506, 56, 312);
    column(rb[0], at(u"Label4"_s, 6), at(u"List1"_s, 14), 566, 140, 312);
    // Box 1: track numbers and names, four gradients, four special tracks.
    column(rb[1], at(u"Label4"_s, 0), at(u"List1"_s, 18), 4, 56, 312);
    column(rb[1], at(u"Label4"_s, 1), at(u"List1"_s, 19), 64, 136, 312);
    // Column k starts at x 206 + 100 * k. In each column, a TextN box's element 0 takes the start
    // and element 1 the end, with N = 15 + k.
    const int gradDist[] = {53, 59, 64, 65}, gradLabel[] = {60, 67, 85, 87}, gradList[] = {20, 21, 11, 12},
              gradValue[] = {66, 68, 86, 88};
    const int trackStart[] = {70, 72, 74, 76}, trackEnd[] = {69, 71, 73, 75};
    for (int k = 0; k < 4; ++k) {
        const int x = 206 + 100 * k;
        p.label(at(u"Label1"_s, gradDist[k]), rb[1], x, 2, 96);
        p(at(u"Text13"_s, k), rb[1], x, 20, 96, 22);
        p.label(at(u"Label1"_s, gradLabel[k]), rb[1], x, 46, 96);
        p(at(u"List1"_s, gradList[k]), rb[1], x, 64, 96, 110);
        p.label(at(u"Label1"_s, gradValue[k]), rb[1], x, 178, 96);
        p(at(u"Text14"_s, k), rb[1], x, 196, 96, 22);
        const QString box = u"Text"_s + QString::number(15 + k);
        p.label(at(u"Label1"_s, trackStart[k]), rb[1], x, 228, 96);
        p(at(box, 0), rb[1], x, 246, 96, 22);
        p.label(at(u"Label1"_s, trackEnd[k]), rb[1], x, 274, 96);
        p(at(box, 1), rb[1], x, 292, 96, 22);
    }
    // Boxes 2 and 3: scenery numbers and names, four special stretches each.
    column(rb[2], at(u"Label4"_s, 13), at(u"List1"_s, 28), 4, 56, 312);
    column(rb[2], at(u"Label4"_s, 14), at(u"List1"_s, 29), 64, 136, 312);
    column(rb[3], at(u"Label4"_s, 3), at(u"List1"_s, 22), 4, 56, 312);
    column(rb[3], at(u"Label4"_s, 4), at(u"List1"_s, 24), 64, 136, 312);
    // Near-scenery stretches go in rb[2] and far-scenery ones in rb[3], at the same x. Element 2k
    // of Text19 or Text4 takes the start and 2k + 1 the end.
    const int nearStart[] = {77, 80, 82, 84}, nearEnd[] = {78, 79, 81, 83};
    const int farStart[] = {90, 92, 94, 96}, farEnd[] = {91, 93, 95, 97};
    for (int k = 0; k < 4; ++k) {
        const int x = 206 + 124 * k;
        p.label(at(u"Label1"_s, nearStart[k]), rb[2], x, 2, 120);
        p(at(u"Text19"_s, 2 * k), rb[2], x, 20, 120, 22);
        p.label(at(u"Label1"_s, nearEnd[k]), rb[2], x, 48, 120);
        p(at(u"Text19"_s, 2 * k + 1), rb[2], x, 66, 120, 22);
        p.label(at(u"Label1"_s, farStart[k]), rb[3], x, 2, 120);
        p(at(u"Text4"_s, 2 * k), rb[3], x, 20, 120, 22);
        p.label(at(u"Label1"_s, farEnd[k]), rb[3], x, 48, 120);
        p(at(u"Text4"_s, 2 * k + 1), rb[3], x, 66, 120, 22);
    }
    // Box 4: departure bells. Box 5: speed limits.
    column(rb[4], at(u"Label4"_s, 23), at(u"List1"_s, 38), 4, 200, 312);
    p(u"Command12"_s, rb[4], 208, 22, 44, 24);
    column(rb[5], at(u"Label4"_s, 24), u"Text21"_s, 4, 130, 22);
    column(rb[5], at(u"Label4"_s, 25), at(u"List1"_s, 39), 140, 100, 312);
    // Eleven labels, No1 to No11, 24 pixels apart beside List1(39).
    for (int k = 0; k <= 10; ++k)
        p.label(at(u"Label6"_s, k), rb[5], 246, 22 + 24 * k, 60, 20);

    // Anything left unplaced (the spare elements of the label arrays) stays hidden on the canvas.
    for (ControlSpec& s : l)
        if (s.parent.isEmpty() && s.geometry.isNull() && s.name != u"Line1"_s)
            s.parent = canvas;
}

// The order of the add calls fixes the order of the returned list. Each new spec starts with only
// name, kind and caption set, and its other fields default-constructed.
QVector<ControlSpec> buildLayout() {
    QVector<ControlSpec> l;
    // The returned reference is good only until the next append. Callers use it at once, as in the
    // toolTip lines below.
    auto add = [&](const QString& name, ControlKind kind, const QString& caption = {}) -> ControlSpec& {
        l.append(ControlSpec{name, kind, caption, {}, {}, {}, {}, {}, false});
        return l.last();
    };
    // Both bounds are inclusive: range of Picture4 from 0 to 5 adds six controls.
    auto range = [&](const QString& base, int from, int to, ControlKind kind) {
        for (int i = from; i <= to; ++i)
            add(at(base, i), kind);
    };

    // Command bar.
    add(u"Command1"_s, ControlKind::Button, u"読み込み"_s);
    add(u"Command2"_s, ControlKind::Button, u"保存"_s);
    add(u"Command6"_s, ControlKind::Button, u"Viewer"_s);
    add(at(u"Command13"_s, 0), ControlKind::Button, u"S"_s);
    add(at(u"Command13"_s, 1), ControlKind::Button, u"Ｌ"_s);
    add(u"Command9"_s, ControlKind::Button, u"HelpWindow"_s);
    add(u"Command11"_s, ControlKind::Button, u"簡易ヘルプ"_s);
    add(u"ProgressBar1"_s, ControlKind::ProgressBar);

    // Shortcut column.
    add(u"Label3"_s, ControlKind::Label, u"ＳＣ"_s);
    const QString shortcuts[] = {u"Main"_s, u"対向"_s, u"線路"_s, u"駅"_s, u"近景"_s, u"遠景"_s, u"路線"_s};
    for (int k = 0; k < 7; ++k)
        add(at(u"Command7"_s, k), ControlKind::Button, shortcuts[k]);

    // Canvas, its section banners and boxes.
    add(u"Picture1"_s, ControlKind::Picture);
    add(u"Picture2"_s, ControlKind::Picture);
    const QString banners[] = {u"基本データ入力"_s, u"対向車初期設定"_s, u"線路初期設定"_s, u"駅初期設定"_s,
                               u"近景初期設定"_s, u"遠景初期設定"_s, u"路線データ入力"_s, u"案内情報ラベル"_s};
    // Adds eight banners, Label8(0) to Label8(7).
    for (int k = 0; k < 8; ++k)
        add(at(u"Label8"_s, k), ControlKind::Label, banners[k]);
    for (int i = 0; i < 6; ++i)
        add(at(u"AllClear"_s, i), ControlKind::Button, u"All Clear"_s);
    range(u"Picture4"_s, 0, 5, ControlKind::Picture);
    range(u"Picture7"_s, 0, 4, ControlKind::Picture);
    range(u"Picture11"_s, 0, 8, ControlKind::Picture);

    // Labels whose captions the help and navigation give.
    range(u"Label1"_s, 0, 97, ControlKind::Label);
    range(u"Label2"_s, 1, 18, ControlKind::Label);
    range(u"Label4"_s, 0, 25, ControlKind::Label);
    // Label5(0) to Label5(8) and Label5(12) to Label5(20) share captions; Label5(9) to Label5(11)
    // are not created.
    for (int k = 0; k < kOncomingTables; ++k)
        add(at(u"Label5"_s, k), ControlKind::Label, oncomingCaption(k));
    for (int k = 0; k < kOncomingTables; ++k)
        add(at(u"Label5"_s, 12 + k), ControlKind::Label, oncomingCaption(k));
    for (int k = 0; k <= 10; ++k)
        add(at(u"Label6"_s, k), ControlKind::Label, u"No"_s + QString::number(k + 1));
    add(u"Label9"_s, ControlKind::Label);
    range(u"Label10"_s, 0, 8, ControlKind::Label);
    add(u"Label11"_s, ControlKind::Label, u"本線"_s);
    add(u"Label12"_s, ControlKind::Label);

    // Basic data.
    add(u"Combo1"_s, ControlKind::ComboBox);
    add(u"Combo2"_s, ControlKind::ComboBox);
    // Only these eleven Text1 elements exist; Text1(5) to Text1(11) are not created.
    for (int i : {0, 1, 2, 3, 4, 12, 13, 14, 15, 16, 17})
        add(at(u"Text1"_s, i), ControlKind::TextBox);
    range(u"Combo3"_s, 0, 3, ControlKind::ComboBox);
    range(u"Combo4"_s, 0, 3, ControlKind::ComboBox);
    range(u"Combo5"_s, 0, 8, ControlKind::ComboBox);
    range(u"Combo6"_s, 0, 2, ControlKind::ComboBox);
    add(at(u"Combo8"_s, 0), ControlKind::ComboBox);
    add(u"Combo9"_s, ControlKind::ComboBox);
    range(u"Text2"_s, 0, 3, ControlKind::TextBox);
    range(u"Text3"_s, 0, 3, ControlKind::TextBox);
    range(u"Text10"_s, 0, 3, ControlKind::TextBox);
    range(u"Text11"_s, 0, 3, ControlKind::TextBox);

    // Sound preview buttons.
    range(u"Command3"_s, 0, 1, ControlKind::Button);
    range(u"Command4"_s, 0, 8, ControlKind::Button);
    add(at(u"Command5"_s, 0), ControlKind::Button);
    add(u"Command12"_s, ControlKind::Button);
    // Runs after all preview buttons exist. The "(" in each prefix keeps an array name from
    // matching a longer one, such as Command30.
    for (ControlSpec& s : l)
        if (s.name.startsWith(u"Command3("_s) || s.name.startsWith(u"Command4("_s) ||
            s.name.startsWith(u"Command5("_s) || s.name == u"Command12"_s)
            s.caption = u"視聴"_s;

    // Entry boxes of the table sections.
    for (int k = 0; k <= 4; ++k)
        add(at(u"Command8"_s, k), ControlKind::Button, u">"_s);
    for (const QString& t : {u"Text4"_s, u"Text19"_s})
        range(t, 0, 7, ControlKind::TextBox);
    for (const QString& t : {u"Text5"_s, u"Text6"_s, u"Text7"_s, u"Text8"_s, u"Text9"_s, u"Text12"_s, u"Text21"_s})
        add(t, ControlKind::TextBox);
    range(u"Text13"_s, 0, 3, ControlKind::TextBox);
    range(u"Text14"_s, 0, 3, ControlKind::TextBox);
    for (const QString& t : {u"Text15"_s, u"Text16"_s, u"Text17"_s, u"Text18"_s})
        range(t, 0, 1, ControlKind::TextBox);
    // 31 lists are made, skipping 25 to 27 and 30 to 37. The multi-select ones are the left-hand
    // lists of the Picture7 boxes, plus List1(4) in box1.
    for (int i = 0; i <= 41; ++i) {
        if (i >= 25 && i <= 27)
            continue;
        if (i >= 30 && i <= 37)
            continue;
        ControlSpec& s = add(at(u"List1"_s, i), ControlKind::ListBox);
        s.multiSelect = (i == 0 || i == 2 || i == 4 || i == 5 || i == 6 || i == 23);
    }
    add(at(u"Command10"_s, 0), ControlKind::Button, u"∧"_s).toolTip = u"0～17"_s;
    add(at(u"Command10"_s, 1), ControlKind::Button, u"∨"_s).toolTip = u"18～35"_s;

    // The grid views; the editor makes their models from the route tables.
    for (int k = 0; k < kOncomingTables; ++k)
        add(at(u"MSFlexGrid1"_s, k), ControlKind::Grid);
    for (const QString& g : {u"MSFlexGrid2"_s, u"MSFlexGrid3"_s, u"MSFlexGrid4"_s, u"MSFlexGrid5"_s, u"MSFlexGrid6"_s})
        add(g, ControlKind::Grid);

    // Lines and headings that only label things: the light-yellow line under the command bar,
    // the dashed lines round "本線", and the column headings Label13(i).
    add(u"Line1"_s, ControlKind::Label);
    add(u"Line2"_s, ControlKind::Label, u"- - - - - - - - - - - -"_s);
    add(u"Line3"_s, ControlKind::Label, u"- - - - - - - - - - - -"_s);
    const QString headings[] = {u"Ｘ座標"_s, u"Ｙ座標"_s, u"Ｘﾏｽｸ値"_s, u"Ｙﾏｽｸ値"_s, u"ドア開音"_s, u"ドア閉音"_s};
    for (int i = 0; i < 6; ++i)
        add(at(u"Label13"_s, i), ControlKind::Label, headings[i]);
    for (int k = 0; k < kOncomingTables; ++k)
        add(at(u"Label13"_s, 6 + k), ControlKind::Label, u"走行音"_s);
    add(at(u"Label13"_s, 15), ControlKind::Label, u"遠景ﾌｫﾙﾀﾞ内画像ﾘｽﾄ"_s);
    add(at(u"Label13"_s, 16), ControlKind::Label, u"本数"_s);

    // Must come after every add, because Placer indexes the names when it is built and stops the
    // program on any name it lacks.
    placeAll(l);
    return l;
}

} // namespace

// Controls of the window (no parent) and controls inside Picture1 are measured in twips; all
// others are measured in pixels. Picture2 is measured in twips, while Picture7(0), which sits on
// Picture2, is measured in pixels.
bool geometryInTwips(const ControlSpec& spec) {
    return spec.parent.isEmpty() || spec.parent == u"Picture1"_s;
}

const QVector<ControlSpec>& mainWindowLayout() {
    // A function-local static: built on the first call only, with initialisation that C++ makes
    // thread-safe, and shared for the rest of the program.
    static const QVector<ControlSpec> layout = buildLayout();
    return layout;
}

} // namespace velmora
