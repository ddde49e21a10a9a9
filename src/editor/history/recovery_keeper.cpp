#include "editor/history/recovery_keeper.h"

#include "editor/history/history.h"
#include "editor/state/editor_state.h"

#include <QFileInfo>
#include <QTimer>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

RecoveryKeeper::RecoveryKeeper(EditorState& state, History& history, QObject* parent)
    : QObject(parent), state_(state), history_(history) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    connect(timer_, &QTimer::timeout, this, [this] { write(); });
    connect(&history_, &History::routeChanged, this, [this] {
        if (store_ && history_.isModified() && !timer_->isActive())
            schedule();
    });
    // Back to the saved route: nothing is left to recover.
    connect(&history_, &History::modifiedChanged, this, [this](bool modified) {
        if (!modified && store_)
            store_->remove();
    });
}

RecoveryKeeper::~RecoveryKeeper() = default;

void RecoveryKeeper::start() {
    if (dataDir_.isEmpty() || store_)
        return;
    store_ = std::make_unique<RecoveryStore>(dataDir_);
    // The outcome of a write on the worker thread is looked at on this one.
    store_->setOnWritten([this] { QMetaObject::invokeMethod(this, [this] { reportWrite(); }, Qt::QueuedConnection); });
    // A folder that cannot be taken (no room, no permission, no folder) is said at once, and
    // tried again with every write.
    if (!store_->startProblem().isEmpty()) {
        failureShown_ = true;
        state_.ui().statusMessage(u"復元用ファイルを書き込めません: "_s + store_->startProblem());
    }
}

void RecoveryKeeper::schedule() {
    timer_->start();
    due_.start();
}

void RecoveryKeeper::write(bool wait) {
    if (!store_)
        return;
    timer_->stop();
    if (history_.isModified())
        store_->write(state_.gatherDocument(), state_.currentFile(), state_.knownOfFileInUse());
    else
        store_->remove();
    if (wait) {
        store_->wait();
        reportWrite();
    }
}

void RecoveryKeeper::writeNow() {
    if (!store_)
        return;
    timer_->stop();
    if (history_.isModified())
        store_->writeNow(state_.gatherDocument(), state_.currentFile(), state_.knownOfFileInUse());
    else
        store_->wait();
    reportWrite();
}

void RecoveryKeeper::poll() {
    if (timer_->isActive() && due_.isValid() && due_.hasExpired(kDelayMs))
        write();
    reportWrite();
}

void RecoveryKeeper::reportWrite() {
    if (!store_)
        return;
    const auto outcome = store_->takeOutcome();
    if (!outcome)
        return;
    if (outcome->ok) {
        failureShown_ = false;
        return;
    }
    // Said once until a write succeeds again; the writes go on being tried.
    if (!std::exchange(failureShown_, true))
        state_.ui().statusMessage(u"復元用ファイルを書き込めません: "_s + outcome->reason);
    if (history_.isModified() && !timer_->isActive())
        schedule();
}

RecoveryStore::WriteOutcome RecoveryKeeper::keepDiscarded() {
    if (!store_)
        return {};
    return store_->keepDiscarded(state_.gatherDocument(), state_.currentFile(), state_.knownOfFileInUse());
}

void RecoveryKeeper::discardWithoutCopy() {
    if (!store_)
        return;
    timer_->stop();
    store_->moveOwnToDiscarded();
}

void RecoveryKeeper::finish() {
    timer_->stop();
    if (store_) {
        // Saved, or kept among the discarded ones by the answer: nothing is left to recover.
        store_->remove();
        store_->wait();
    }
}

std::optional<RecoveryStore::Found> RecoveryKeeper::takeOffered() {
    if (!store_ || std::exchange(offered_, true))
        return std::nullopt;
    auto found = store_->takeAbandoned();
    if (!found)
        return std::nullopt;
    const QString when = found->written.toLocalTime().toString(u"M月d日 H:mm"_s);
    const QString name = QFileInfo(found->file).fileName();
    const QString text = name.isEmpty()
                             ? u"保存されなかった変更があります（%1）。復元しますか？"_s.arg(when)
                             : u"「%1」の保存されなかった変更があります（%2）。復元しますか？"_s.arg(name, when);
    const bool yes = state_.ui().question(text, u"VelmoraMaker"_s);
    // The session ended while the question was open: that is no answer. The file stays for the
    // next start.
    if (state_.questionGate().sessionEnding()) {
        store_->leaveFound();
        return std::nullopt;
    }
    if (!yes) {
        store_->discardFound(*found);
        return std::nullopt;
    }
    if (!found->error.isEmpty()) {
        state_.ui().message(u"復元できませんでした。"_s + u'\n' + found->error, u"ERROR"_s, MessageIcon::Exclamation);
        if (state_.questionGate().sessionEnding())
            store_->leaveFound();
        else
            store_->discardFound(*found);
        return std::nullopt;
    }
    return found;
}

void RecoveryKeeper::adopt(const RecoveryStore::Found& found) {
    if (store_)
        store_->adopt(found);
}

} // namespace velmora
