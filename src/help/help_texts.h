#pragma once

#include <QFont>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velmora {

// One explanation of the context help: the labelled item of the main window, its title and body.
struct HelpEntry {
    QString label;   // the label it belongs to: "Label1(44)", "Label3"
    QString caption; // the label's caption on the main window
    QString title;   // the name of the labelled item; heads the help text
    QString body;    // one or more lines joined by kHelpLineBreak
};

// The line break of the help boxes.
inline constexpr QStringView kHelpLineBreak = u"\r\n";
// The line between title and body.
inline constexpr QStringView kHelpSeparator = u"▼▼▼▼▼▼▼";

// The two help windows and their text box.
inline constexpr QStringView kHelpWindowCaption = u"HelpWindow";
inline constexpr QStringView kSimpleHelpCaption = u"簡易ヘルプ";
inline constexpr QStringView kHelpBoxName = u"Text20";
inline constexpr QStringView kHelpFontFamily = u"HGPｺﾞｼｯｸE";
inline constexpr qreal kHelpFontPointSize = 11.25;
inline constexpr QRgb kHelpWindowBackground = qRgb(255, 255, 192); // light yellow
inline constexpr QRgb kSimpleHelpBackground = qRgb(255, 224, 192); // light orange
// The font of both help boxes (a Japanese Gothic face; Qt falls back to a like one when it is missing).
QFont helpFont();

// The name of element index of a label array: helpLabelName(u"Label1", 44) is "Label1(44)".
QString helpLabelName(QStringView array, int index);

// Every entry of the help table, grouped by label array in the main window's order.
const QList<HelpEntry>& helpEntries();
// The labels that have an entry, in the order of helpEntries().
QStringList helpLabels();
// The title of a label's entry; empty when the label has none.
QString helpTitleFor(const QString& labelName);
// Title, line break, separator, line break, body; nullopt when the label has no entry.
std::optional<QString> helpTextFor(const QString& labelName);

// The fixed text of the simple-help window: how to move about, the help, the jumps, the folder layout.
QString simpleHelpText();

} // namespace velmora
