/*
 * Installs Qt's Japanese translation once and keeps the translator in a static, so later calls
 * return true without loading again; a failed load caches nothing and is tried again on the next
 * call.
 */
#include "gui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

bool useQtJapaneseTexts() {
    static QTranslator* translator = nullptr;
    if (translator) return true;
    // The application object is its parent, so it lives as long as the application.
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Japanese, QLocale::Japan), u"qtbase"_s, u"_"_s,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

QString qtTextsFallbackNote() {
    return u"Qt の日本語訳（qtbase_ja）が見つからないため、Qt のダイアログとボタンは英語で表示されます"
           u"（Debian パッケージ qt6-translations-l10n で日本語になります）"_s;
}

} // namespace velmora
