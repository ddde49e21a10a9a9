#include "editor/access/keyboard_access.h"

#include "editor/help/navigation_controller.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

bool isElement(const QString& name, const QString& base, int from, int to) {
    if (!name.startsWith(base + u'(') || !name.endsWith(u')')) return false;
    bool ok = false;
    const int i = name.mid(base.size() + 1, name.size() - base.size() - 2).toInt(&ok);
    return ok && i >= from && i <= to;
}

bool takesFocus(const ControlSpec& spec) {
    if (spec.geometry.isNull()) return false;
    switch (spec.kind) {
    case ControlKind::TextBox:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
    case ControlKind::Grid:
    case ControlKind::Button:
        return true;
    case ControlKind::Label:
        return isKeyboardLabel(spec.name);
    default:
        return false;
    }
}

using Children = QHash<QString, QVector<const ControlSpec*>>;

// Whether a container holds anything that takes the focus.
bool holdsFocus(const ControlSpec& spec, const Children& children) {
    for (const ControlSpec* c : children.value(spec.name))
        if (takesFocus(*c) || holdsFocus(*c, children)) return true;
    return false;
}

// Appends the focusable controls among items (siblings in one container), band by band.
void readInOrder(QVector<const ControlSpec*> items, const Children& children, QStringList& out) {
    std::sort(items.begin(), items.end(), [](const ControlSpec* a, const ControlSpec* b) {
        return std::pair(a->geometry.top(), a->geometry.left()) <
               std::pair(b->geometry.top(), b->geometry.left());
    });
    for (qsizetype start = 0; start < items.size();) {
        // A band: everything that begins above the lowest bottom seen so far; an overlap of a few
        // pixels is the slack of the layout, not a control standing beside another.
        constexpr int kSlack = 10;
        int bottom = items[start]->geometry.top() + items[start]->geometry.height();
        qsizetype end = start + 1;
        while (end < items.size() && items[end]->geometry.top() < bottom - kSlack) {
            bottom = std::max(bottom, items[end]->geometry.top() + items[end]->geometry.height());
            ++end;
        }
        QVector<const ControlSpec*> band(items.begin() + start, items.begin() + end);
        std::stable_sort(band.begin(), band.end(), [](const ControlSpec* a, const ControlSpec* b) {
            return std::pair(a->geometry.left(), a->geometry.top()) <
                   std::pair(b->geometry.left(), b->geometry.top());
        });
        for (const ControlSpec* s : band) {
            if (children.contains(s->name))
                readInOrder(children.value(s->name), children, out);
            else
                out.append(s->name);
        }
        start = end;
    }
}

} // namespace

bool isKeyboardLabel(const QString& name) {
    return isElement(name, u"Label5"_s, 0, 8) || isElement(name, u"Label2"_s, 1, 18) ||
           isElement(name, u"Label6"_s, 0, 10) || NavigationController::isColumnLabel(name);
}

QStringList focusOrder(const QVector<ControlSpec>& layout) {
    Children children;
    QHash<QString, const ControlSpec*> byName;
    for (const ControlSpec& s : layout)
        byName.insert(s.name, &s);
    // Containers with something focusable are read as one item of their own container.
    for (const ControlSpec& s : layout) {
        if (s.geometry.isNull()) continue;
        if (takesFocus(s) ||
            (s.kind == ControlKind::Picture && s.name != u"Picture1"_s && s.name != u"Picture2"_s))
            children[s.parent].append(&s);
    }
    for (auto it = children.begin(); it != children.end(); ++it) {
        auto& list = it.value();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const ControlSpec* s) {
                                      return s->kind == ControlKind::Picture && !holdsFocus(*s, children);
                                  }),
                   list.end());
    }

    QStringList out;
    readInOrder(children.value(QString()), children, out);
    // The canvas, section by section: a section runs from its banner to the next one.
    QVector<int> bannerTops;
    for (int k = 0; k < 7; ++k)
        if (const ControlSpec* banner = byName.value(u"Label8(%1)"_s.arg(k)))
            bannerTops.append(banner->geometry.top());
    std::sort(bannerTops.begin(), bannerTops.end());
    QVector<QVector<const ControlSpec*>> sections(bannerTops.size() + 1);
    for (const ControlSpec* s : children.value(u"Picture2"_s)) {
        const auto after = std::upper_bound(bannerTops.begin(), bannerTops.end(), s->geometry.top());
        sections[after - bannerTops.begin()].append(s);
    }
    for (const auto& section : sections)
        readInOrder(section, children, out);
    return out;
}

namespace {

QString gridName(const QVector<ControlSpec>& layout, const QString& control) {
    static const QHash<QString, QString> tables = {{u"MSFlexGrid2"_s, u"線路"_s},
                                                   {u"MSFlexGrid3"_s, u"駅"_s},
                                                   {u"MSFlexGrid4"_s, u"近景"_s},
                                                   {u"MSFlexGrid5"_s, u"路線データ"_s},
                                                   {u"MSFlexGrid6"_s, u"遠景"_s}};
    QString table = tables.value(control);
    // An oncoming grid is named as its panel's title, the name of its table.
    if (table.isEmpty() && isElement(control, u"MSFlexGrid1"_s, 0, 8)) {
        const QString title = u"Label5(%1)"_s.arg(12 + control.mid(12).chopped(1).toInt());
        for (const ControlSpec& s : layout)
            if (s.name == title) table = s.caption;
    }
    return table.isEmpty() ? QString() : table + u"の表"_s;
}

// The label nearest to the left in the same row, or above in the same column.
const ControlSpec* namingLabel(const ControlSpec& target, const QVector<const ControlSpec*>& labels) {
    const QRect box = target.geometry;
    const ControlSpec* best = nullptr;
    int bestDistance = INT_MAX;
    for (const ControlSpec* s : labels) {
        const QRect l = s->geometry;
        int distance = INT_MAX;
        const bool sameRow = l.top() <= box.bottom() && l.bottom() >= box.top() &&
                             std::abs(l.center().y() - box.center().y()) <= box.height() / 2;
        const bool sameColumn = l.left() <= box.right() && l.right() >= box.left();
        if (sameRow && l.right() <= box.left() + 2)
            distance = box.left() - l.right();
        else if (sameColumn && l.bottom() <= box.top() + 2)
            distance = box.top() - l.bottom();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = s;
        }
    }
    return best;
}

// The caption of the row a box stands in: the nearest label to its left whose middle is the
// box's (a tall list beside a column of captions has no row).
const ControlSpec* rowLabel(const ControlSpec& target, const QVector<const ControlSpec*>& labels) {
    const QRect box = target.geometry;
    const ControlSpec* best = nullptr;
    for (const ControlSpec* s : labels) {
        const QRect l = s->geometry;
        const bool sameRow = std::abs(l.center().y() - box.center().y()) <= std::min(l.height(), box.height()) / 2;
        if (sameRow && l.right() <= box.left() + 2 && (!best || l.right() > best->geometry.right())) best = s;
    }
    return best;
}

bool isNamedByLabel(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::ComboBox || kind == ControlKind::ListBox;
}

} // namespace

QHash<QString, QString> accessibleNames(const QVector<ControlSpec>& layout) {
    QHash<QString, QVector<const ControlSpec*>> labelsIn;
    for (const ControlSpec& s : layout)
        if (s.kind == ControlKind::Label && !s.geometry.isNull() && !s.caption.trimmed().isEmpty() &&
            !s.name.startsWith(u"Line"_s))
            labelsIn[s.parent].append(&s);
    QHash<QString, QString> names;
    QHash<QString, const ControlSpec*> namedBy; // the label a box is named by
    for (const ControlSpec& s : layout) {
        if (s.geometry.isNull()) continue;
        QString name;
        if (s.kind == ControlKind::Grid) {
            name = gridName(layout, s.name);
        } else if (isNamedByLabel(s.kind)) {
            const ControlSpec* label = namingLabel(s, labelsIn.value(s.parent));
            if (label) name = label->caption;
            namedBy.insert(s.name, label);
        }
        if (!name.isEmpty()) names.insert(s.name, name);
    }
    auto countUses = [&names] {
        QHash<QString, int> uses;
        for (const QString& name : std::as_const(names)) ++uses[name];
        return uses;
    };
    QHash<QString, const ControlSpec*> byName;
    for (const ControlSpec& s : layout) byName.insert(s.name, &s);
    // A box under a column heading that repeats in other rows ("Ｘ座標" beside each crew vehicle)
    // carries its row's caption: "運転用機関車1 Ｘ座標".
    QHash<QString, int> uses = countUses();
    for (auto it = names.begin(); it != names.end(); ++it) {
        const ControlSpec* label = namedBy.value(it.key());
        if (!label || uses.value(it.value()) < 2) continue;
        const ControlSpec& box = *byName.value(it.key());
        if (label->geometry.bottom() > box.geometry.top() + 2) continue; // named from its left already
        if (box.kind == ControlKind::ListBox) continue;                   // a list spans many rows
        if (const ControlSpec* row = rowLabel(box, labelsIn.value(box.parent)))
            it.value() = row->caption + u' ' + it.value();
    }
    // The section a control stands in, by the banners of the canvas: "駅" for "駅初期設定".
    QList<std::pair<int, QString>> banners; // canvas top, section name
    for (const ControlSpec& s : layout) {
        if (isElement(s.name, u"Label8"_s, 0, 6) && s.parent == u"Picture2"_s) {
            QString section = s.caption;
            for (const QString& suffix : {u"初期設定"_s, u"入力"_s})
                if (section.endsWith(suffix)) section.chop(suffix.size());
            banners.append({s.geometry.top(), section});
        }
    }
    std::sort(banners.begin(), banners.end());
    auto sectionOf = [&](const ControlSpec* c) {
        int top = c->geometry.top();
        while (c && c->parent != u"Picture2"_s) {
            c = byName.value(c->parent);
            if (c) top += c->geometry.top();
        }
        QString section;
        if (c)
            for (const auto& [bannerTop, bannerName] : banners)
                if (bannerTop <= top) section = bannerName;
        return section;
    };
    // A button whose caption repeats ("視聴", ">", "All Clear") carries the named control it stands
    // beside in its section (the nearest to its left, or just above it when the button stands
    // under it): "ドア開音 視聴"; one beside none, its section (below).
    QHash<QString, int> buttonCaptions;
    for (const ControlSpec& s : layout)
        if (s.kind == ControlKind::Button && !s.geometry.isNull()) ++buttonCaptions[s.caption];
    constexpr int kBeside = 40; // pixels between a button and the control it belongs to
    for (const ControlSpec& s : layout) {
        if (s.kind != ControlKind::Button || s.geometry.isNull() || buttonCaptions.value(s.caption) < 2) continue;
        const QRect b = s.geometry;
        const QString section = sectionOf(&s);
        const ControlSpec* beside = nullptr;
        int nearest = kBeside + 1;
        for (const ControlSpec& o : layout) {
            if (o.parent != s.parent || o.geometry.isNull() || !names.contains(o.name) || o.kind == ControlKind::Button)
                continue;
            const QRect g = o.geometry;
            int distance = INT_MAX;
            if (g.top() <= b.center().y() && g.bottom() >= b.center().y() && g.right() <= b.left() + 2)
                distance = b.left() - g.right();
            else if (g.left() <= b.left() + 2 && g.right() >= b.right() - 2 && g.bottom() <= b.top() + 2)
                distance = b.top() - g.bottom();
            if (distance < nearest && sectionOf(&o) == section) {
                nearest = distance;
                beside = &o;
            }
        }
        names.insert(s.name, beside ? names.value(beside->name) + u' ' + s.caption : s.caption);
    }
    // A name that still stands for several controls ("Ｙ座標" in every section) is told apart by
    // the section the control stands in: "駅 Ｙ座標".
    uses = countUses();
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (uses.value(it.value()) < 2) continue;
        if (const QString section = sectionOf(byName.value(it.key())); !section.isEmpty())
            it.value() = section + u' ' + it.value();
    }
    return names;
}

QString accessibleName(const QVector<ControlSpec>& layout, const QString& control) {
    return accessibleNames(layout).value(control);
}

} // namespace velmora
