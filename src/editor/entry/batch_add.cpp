/*
 * Adds every image selected in one of five image lists to its table in one step, on the list's
 * double-click or the matching Command8 button. kTargets gives, for each batch, the list, the
 * table, the mask columns, the last row and the messages. run writes the names into column 1 from
 * that column's fill row onward. For tables with mask columns, it then writes the measured half
 * widths and heights into those columns, each column from its own fill row, and each column's fill
 * row advances as it is written.
 */
#include "editor/entry/batch_add.h"

#include "editor/assets/asset_controller.h"
#include "editor/state/editor_state.h"

#include <QHash>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// One batch add: list and nameList are List1 indexes, lastRow is the last table row it may fill,
// folder is the asset folder under the route, and the two texts are shown when the table is full.
struct Target {
    int list;
    TableKind table;
    int halfWidthCol; // 0 when the table has no mask columns
    int heightCol;
    int lastRow;
    int nameList; // -1 for none
    QString (*folder)();
    const char16_t* fullByList;
    const char16_t* fullByButton;
};

const Target kTargets[] = {
    {0, TableKind::Oncoming, 7, 8, 10, -1, &AssetPaths::dayOncoming, u"選択項目を１０以下にしてください",
     u"選択項目を１０以下にしてください"},
    {2, TableKind::Track, 4, 5, 15, 19, &AssetPaths::dayTrack, u"選択項目を１５以下にしてください",
     u"選択項目を１５以下にしてください"},
    {5, TableKind::Station, 4, 5, 10, 14, &AssetPaths::dayStation, u"選択項目を１０以下にしてください",
     u"選択項目を １０以下にしてください"},
    {6, TableKind::NearScenery, 0, 0, 50, 29, &AssetPaths::dayNear, u"選択項目を５０以下にしてください",
     u"選択項目を５０以下にしてください"},
    {23, TableKind::FarScenery, 0, 0, 50, 24, &AssetPaths::dayFar, u"選択項目を５０以下にしてください",
     u"選択項目を５０以下にしてください"},
};

} // namespace

BatchAdd::BatchAdd(EditorState& editor, AssetController& assets) : ed_(editor), assets_(assets) {
    for (int i = 0; i < 5; ++i) {
        connect(&ed_.list(EditorState::element(u"List1"_s, kTargets[i].list)), &ListBox::doubleClicked, this,
                [this, i] { run(i, false); });
        connect(&ed_.button(EditorState::element(u"Command8"_s, i)), &Button::clicked, this,
                [this, i] { run(i, true); });
    }
}

void BatchAdd::run(int i, bool byButton) {
    const Target& target = kTargets[i];
    EntryState& e = ed_.entry();
    Table& t = ed_.document().table(target.table, e.currentOncoming);
    ListBox& list = ed_.list(EditorState::element(u"List1"_s, target.list));
    const QVector<int> selection = list.selection();
    if (selection.isEmpty()) return;

    // Name pass.
    t.setCol(1);
    for (int item : selection) {
        const int row = e.fillRow(target.table, 1);
        // With lastRow 10 and fill row 9, three selected items write rows 9 and 10; the third gets
        // row 11, so the message shows and the rest are skipped.
        if (row > target.lastRow) {
            ed_.ui().message(QString::fromUtf16(byButton ? target.fullByButton : target.fullByList),
                             u"ERROR"_s, MessageIcon::Exclamation);
            break;
        }
        t.setRow(row);
        t.setText(list.item(item));
        if (target.nameList >= 0)
            ed_.list(EditorState::element(u"List1"_s, target.nameList)).setItem(row - 1, list.item(item));
        e.setFillRow(target.table, 1, row + 1);
    }
    // Scenery tables have no mask columns and end after the names.
    if (target.halfWidthCol == 0) return;

    // Mask passes. Each image is measured once; one that cannot be read is reported once and
    // leaves its mask cells empty, so no stale size of an overwritten row stays beside its name.
    const QString dir = AssetPaths::join(ed_.routeDir(), target.folder());
    QHash<int, std::optional<ImageMeasure>> measured;
    auto measure = [&](int item) {
        auto it = measured.find(item);
        if (it == measured.end()) it = measured.insert(item, assets_.measureAsset(dir, list.item(item)));
        return *it;
    };
    for (const bool halfWidth : {true, false}) {
        const int col = halfWidth ? target.halfWidthCol : target.heightCol;
        t.setCol(col);
        for (int item : selection) {
            const int row = e.fillRow(target.table, col);
            // The mask columns stop silently at the last row, which the name pass has already
            // reported.
            if (row > target.lastRow) break;
            const std::optional<ImageMeasure> m = measure(item);
            t.setRow(row);
            t.setText(!m ? QString() : halfWidth ? m->halfWidthText() : m->heightText());
            e.setFillRow(target.table, col, row + 1);
        }
    }
}

} // namespace velmora
