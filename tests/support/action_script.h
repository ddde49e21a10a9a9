#pragma once

// The endurance run's generator of random user actions, shared by the tests that drive the editor
// with long random scripts.

#include "editor/state/window_layout.h"
#include "testsupport.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <random>

namespace velmora::test {

using namespace Qt::Literals::StringLiterals;

// The install folder the script's names come from: the route folder "東線" and the train folder
// "113系" with a file for every pick list the script chooses from.
inline bool writeActionInstall(const QString& root) {
    const QString r = root + u"/路線素材/東線/"_s;
    const QString t = root + u"/列車/"_s;
    return writeWave(r + u"bell.wav"_s) && writeBitmap(r + u"day/対向車/oncoming.bmp"_s, 60, 20) &&
           writeBitmap(r + u"day/線路/track.bmp"_s, 80, 10) && writeBitmap(r + u"day/駅/station.bmp"_s, 75, 30) &&
           writeBitmap(r + u"day/近景背景/near.bmp"_s, 200, 100) &&
           writeBitmap(r + u"day/遠景背景/far.bmp"_s, 1000, 350) && writeWave(t + u"113系/door.wav"_s) &&
           writeBitmap(t + u"113系/day/EF81.bmp"_s, 40, 16) && writeBitmap(t + u"113系/day/EF81開.bmp"_s, 40, 16) &&
           writeWave(t + u"atc.wav"_s) && writeBitmap(t + u"light.bmp"_s, 74, 100);
}

// The random script. Every line it writes is valid whatever state the editor is in: items of the
// pick lists are chosen right after the folder that fills them, files are queued right before the
// buttons that ask for one, an answer before the only list that asks a question.
class ActionScript {
public:
    ActionScript(quint32 seed, const QString& tmp) : rng_(seed), tmp_(tmp) {
        for (const ControlSpec& s : mainWindowLayout()) {
            if (s.geometry.isEmpty())
                continue; // a spare element of an array
            switch (s.kind) {
            case ControlKind::TextBox: boxes_ << s.name; break;
            case ControlKind::Label: labels_ << s.name; break;
            case ControlKind::Button:
                if (s.name != u"Command1"_s && s.name != u"Command2"_s)
                    buttons_ << s.name;
                break;
            case ControlKind::Grid: grids_ << s.name; break;
            case ControlKind::ListBox: lists_ << s.name; break;
            default: break;
            }
        }
    }

    void setFixedLists(const QMap<QString, int>& counts) { fixedLists_ = counts; }
    // Route files a line may open by path ("open"), each after 保存しない for the route before;
    // with none, no such lines are written (the endurance run's sequence stays as it was).
    void setRouteFiles(const QStringList& files) { routeFiles_ = files; }
    void setGridSizes(const QMap<QString, QPair<int, int>>& sizes) { gridSizes_ = sizes; }

    QString next() {
        if (!routeFiles_.isEmpty()) {
            // Loads of routes with every folder set, the folder drop-downs alone, All Clear.
            switch (pick(12)) {
            case 0: return u"answer discard\nopen \"%1\""_s.arg(any(routeFiles_));
            case 1: return pick(2) ? u"dropdown Combo1"_s : u"dropdown Combo2"_s;
            case 2: return u"click AllClear(%1)"_s.arg(pick(6));
            default: break;
            }
        }
        switch (pick(21)) {
        case 0: case 1: case 2: {
            const QString box = any(boxes_);
            switch (pick(4)) {
            case 0: return u"set %1 \"%2\""_s.arg(box, text());
            case 1: return u"type %1 \"%2\""_s.arg(box, text());
            case 2: return u"backspace %1 %2"_s.arg(box).arg(pick(4));
            default: return u"clear "_s + box;
            }
        }
        case 3: case 4: case 5: {
            const QString g = any(grids_);
            const auto [rows, cols] = gridSizes_.value(g);
            const QString verb = pick(4) == 0 ? u"dblclick"_s : u"click"_s;
            if (pick(10) == 0)
                return u"scroll "_s + g;
            return u"%1 %2 %3 %4"_s.arg(verb, g).arg(pick(rows)).arg(pick(cols));
        }
        case 6: case 7: {
            const QString l = any(labels_);
            const int how = pick(3);
            return (how == 0 ? u"click "_s : how == 1 ? u"dblclick "_s : u"hover "_s) + l;
        }
        case 8: case 9: return u"click "_s + any(buttons_);
        case 10: case 11: {
            const QString l = any(lists_);
            const int n = fixedLists_.value(l, 0);
            QString pre = l == u"List1(10)"_s ? (pick(2) ? u"answer yes\n"_s : u"answer no\n"_s) : QString();
            if (n == 0 || pick(3) == 0)
                return pre + u"dblclick "_s + l;
            if (pick(3) == 0)
                return pre + u"select %1 %2 %3"_s.arg(l).arg(pick(n)).arg(pick(n));
            return pre + (pick(2) ? u"click %1 %2"_s : u"dblclick %1 %2"_s).arg(l).arg(pick(n));
        }
        case 12: return routeLists();
        case 13: return trainLists();
        case 14: {
            static const QStringList hostile = {u"東線"_s, u".."_s, u"../.."_s, u"a/b"_s, u"a\\b"_s, u"C:"_s,
                                                u"x"_s.repeated(300), u""_s};
            return u"set %1 \"%2\""_s.arg(pick(2) ? u"Combo1"_s : u"Combo2"_s, any(hostile));
        }
        case 15: {
            const int n = pick(4);
            return n == 0 ? u"press %1"_s.arg(pick(3000)) : n == 1 ? u"move %1"_s.arg(pick(3000)) : u"release"_s;
        }
        case 16: return pick(6) == 0 ? u"close Viewer"_s : u"click Viewer.Command1(%1)"_s.arg(pick(19));
        case 17: return u"choose Combo6(%1) %2"_s.arg(pick(3)).arg(pick(2));
        case 18:
            if (pick(25) == 0)
                return u"file \"%1/work.csv\"\nclick Command2"_s.arg(tmp_);
            if (pick(25) == 0)
                // Discard, so that the queued file is the one the load takes.
                return u"answer discard\nfile \"%1/work.csv\"\nclick Command1"_s.arg(tmp_);
            return u"print viewer StationRow"_s;
        case 19: {
            // Undo and redo in runs, as people use them: a few steps back, sometimes forward again.
            QStringList steps;
            for (int i = 1 + pick(4); i > 0; --i)
                steps << (pick(3) ? u"undo"_s : u"redo"_s);
            return steps.join(u'\n');
        }
        default: return u"click "_s + any(buttons_);
        }
    }

private:
    int pick(int n) { return n <= 0 ? 0 : int(rng_() % quint32(n)); }
    QString any(const QStringList& l) { return l.at(pick(int(l.size()))); }
    QString text() {
        static const QStringList pieces = {u"0"_s, u"1"_s, u"5"_s, u"12"_s, u"350"_s, u"."_s, u"-"_s, u" "_s,
                                           u"a"_s, u"km"_s, u"駅"_s, u"ｶ"_s, u","_s, u"１"_s, u"e"_s};
        QString t;
        for (int i = pick(4); i > 0; --i)
            t += any(pieces);
        return t;
    }
    QString routeLists() {
        static const QStringList lists = {u"List1(0)"_s, u"List1(2)"_s, u"List1(5)"_s, u"List1(6)"_s,
                                          u"List1(23)"_s, u"List1(38)"_s};
        QString s = u"dropdown Combo1\nchoose Combo1 \"東線\"\n"_s;
        switch (pick(3)) {
        case 0: return s + u"choose Combo8(0) 0"_s;
        case 1: return s + u"select %1 0"_s.arg(any(lists));
        default: {
            static const QStringList adds = {u"Command8(0)"_s, u"Command8(1)"_s, u"Command8(2)"_s,
                                             u"Command8(3)"_s, u"Command8(4)"_s};
            return s + u"select %1 0\nclick %2"_s.arg(any(lists), any(adds));
        }
        }
    }
    QString trainLists() {
        QString s = u"dropdown Combo2\nchoose Combo2 \"113系\"\n"_s;
        switch (pick(4)) {
        case 0: return s + u"choose Combo3(%1) \"EF81\""_s.arg(pick(4));
        case 1: return s + u"choose Combo4(%1) 0"_s.arg(pick(4));
        case 2: return s + u"choose Combo5(%1) 0"_s.arg(pick(9));
        default: return s + u"choose Combo9 0\nselect List1(4) 0"_s;
        }
    }

    std::mt19937 rng_;
    QString tmp_;
    QStringList boxes_, labels_, buttons_, grids_, lists_;
    QMap<QString, int> fixedLists_;
    QStringList routeFiles_;
    QMap<QString, QPair<int, int>> gridSizes_;
};

} // namespace velmora::test
