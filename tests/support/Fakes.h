#pragma once

#include "shared/Attention.h"
#include "shared/Beeper.h"
#include "shared/Dialogs.h"
#include "shared/Launcher.h"
#include "shared/ProcessStarter.h"
#include "shared/Registry.h"
#include "shared/TimeSource.h"

#include <QHash>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// A clock that only moves when the test moves it. Its next second is a day
// away unless the test shortens the wait, so no tick comes unasked.
class FakeTimeSource final : public TimeSource
{
public:
    explicit FakeTimeSource(QDateTime now) : m_now(std::move(now)) {}
    [[nodiscard]] QDateTime now() const override { return m_now; }
    [[nodiscard]] int msecsToNextSecond() const override { return nextSecondMs; }
    // Work takes no time unless a test says so.
    [[nodiscard]] std::chrono::nanoseconds steady() const override { return steadyNow; }
    void set(const QDateTime &now) { m_now = now; }
    void advance(int seconds) { m_now = m_now.addSecs(seconds); }

    // Read by the window's ticker each time it sets its next tick.
    int nextSecondMs = 24 * 3600 * 1000;
    std::chrono::nanoseconds steadyNow{0};

private:
    QDateTime m_now;
};

class FakeBeeper final : public Beeper
{
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

class FakeDialogs final : public Dialogs
{
public:
    struct Message
    {
        QString text;
        QString title;
        Icon icon;
    };
    void message(QWidget *, const QString &text, const QString &title, Icon icon) override
    {
        messages.push_back({text, title, icon});
    }
    void notice(QWidget *, const QString &text, const QString &title, Icon icon) override
    {
        notices.push_back({text, title, icon});
    }
    std::optional<QString> input(QWidget *, const QString &prompt, const QString &title,
                                 const QString &defaultAnswer) override
    {
        prompts.push_back({prompt, title, defaultAnswer});
        if (inputAnswers.empty())
            return std::nullopt;
        const QString answer = inputAnswers.front();
        inputAnswers.pop_front();
        if (answer.isNull())
            return std::nullopt;
        return std::make_optional(answer);
    }
    QString openFileName(QWidget *) override
    {
        ++fileDialogs;
        if (fileAnswers.empty())
            return {};
        QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }

    bool ask(QWidget *, const QString &question, const QString &title) override
    {
        questions.push_back({question, title, {}});
        if (askAnswers.empty())
            return false;
        const bool answer = askAnswers.front();
        askAnswers.pop_front();
        return answer;
    }

    struct Prompt
    {
        QString prompt;
        QString title;
        QString defaultAnswer;
    };
    std::vector<Message> messages;
    // Shown without holding anyone up.
    std::vector<Message> notices;
    std::vector<Prompt> prompts;
    // A null QString answers as Cancel.
    std::deque<QString> inputAnswers;
    // An empty text answers as Cancel.
    std::deque<QString> fileAnswers;
    int fileDialogs = 0;
    std::vector<Message> questions;
    // No answer left answers No.
    std::deque<bool> askAnswers;
};

class FakeLauncher final : public Launcher
{
public:
    LaunchResult open(QWidget *owner, const QString &commandText) override
    {
        owners.push_back(owner);
        opened.push_back(commandText);
        if (whenOpening)
            whenOpening(commandText);
        if (answeredLater.contains(commandText)) {
            LaunchResult later;
            later.later = std::make_shared<LaunchAnswer>();
            unanswered.push_back(later.later);
            return later;
        }
        if (refusals.contains(commandText))
            return LaunchResult::notStarted(refusals.value(commandText));
        return {};
    }
    QStringList opened;
    std::vector<QWidget *> owners;
    // Looks at the world as each command is opened, before it starts.
    std::function<void(const QString &)> whenOpening;
    // Command texts the desktop does not take, with the reason it gives.
    QHash<QString, QString> refusals;
    // Command texts the desktop's opener answers for later, through
    // `unanswered` in the order they were opened.
    QStringList answeredLater;
    std::vector<std::shared_ptr<LaunchAnswer>> unanswered;
};

class FakeRegistry final : public Registry
{
public:
    std::optional<Value> read(std::uint32_t root, const QString &keyName,
                              const QString &valueName) override
    {
        const QString key = keyName + QLatin1Char('|') + valueName;
        reads.push_back(key);
        if (root != LocalMachine || !values.contains(key))
            return std::nullopt;
        return values.value(key);
    }
    void setText(const QString &keyName, const QString &valueName, const QString &text)
    {
        values.insert(keyName + QLatin1Char('|') + valueName, Value{TypeText, text.toUtf8()});
    }
    QHash<QString, Value> values;
    QStringList reads;
};

class FakeProcessStarter final : public ProcessStarter
{
public:
    bool start(const QString &program, const QStringList &arguments) override
    {
        started.push_back(program);
        startedArguments.push_back(arguments);
        return startSucceeds;
    }
    [[nodiscard]] QString findProgram(const QString &name) const override
    {
        return onPath.value(name);
    }
    [[nodiscard]] bool fileExists(const QString &path) const override
    {
        return existingFiles.contains(path);
    }
    QStringList started;
    std::vector<QStringList> startedArguments;
    bool startSucceeds = true;
    QHash<QString, QString> onPath;
    QStringList existingFiles;
};

// What the ringing alarm asked of the desktop.
class FakeAttention final : public Attention
{
public:
    struct Notification
    {
        QString summary;
        QString body;
    };
    void alert(QWidget *window) override { alerted.push_back(window); }
    void notify(const QString &summary, const QString &body, Answered answered) override
    {
        notifications.push_back({summary, body});
        shown = true;
        m_answered = std::move(answered);
    }
    void withdraw() override
    {
        if (shown)
            ++withdrawn;
        shown = false;
        m_answered = nullptr;
    }
    void tell(const QString &summary, const QString &body) override
    {
        told.push_back({summary, body});
    }
    // The user chooses on the notification shown now; false when none is up.
    bool answer(Answer answer)
    {
        if (!shown || !m_answered)
            return false;
        const Answered answered = m_answered;
        answered(answer);
        return true;
    }
    std::vector<QWidget *> alerted;
    std::vector<Notification> notifications;
    // What was told, beside the alarm's notification.
    std::vector<Notification> told;
    // Notifications taken down, and whether one is up now.
    int withdrawn = 0;
    bool shown = false;

private:
    Answered m_answered;
};
