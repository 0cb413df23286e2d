/*
 * Checks alarmSound, which gives PacedBeeper a sound that plays through a SoundSystem and falls
 * back to the toolkit beep callback whenever the server refuses or is null. FakeSoundSystem counts
 * every request in asked and succeeds, counting in played, only for its first m_answers.
 */
#include "shared/PacedBeeper.h"
#include "shared/SoundSystem.h"

#include <QTest>

#include <memory>

namespace {
// A sound server that answers for its first `answers` sounds, then goes away.
class FakeSoundSystem final : public SoundSystem
{
public:
    explicit FakeSoundSystem(int answers) : m_answers(answers) {}
    bool play() override
    {
        ++asked;
        // Once played reaches m_answers, every later request fails while asked still counts it;
        // with 3 answers, requests 4 to 6 fail.
        if (played == m_answers)
            return false;
        ++played;
        return true;
    }
    int asked = 0;
    int played = 0;

private:
    int m_answers;
};
} // namespace

class AlarmSoundTest : public QObject
{
    Q_OBJECT
private slots:
    void runShouldSoundThroughTheServerWhileItAnswers_data()
    {
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("serverAnswers");
        QTest::newRow("short alarm, server answers") << 1 << 1;
        QTest::newRow("long alarm, server answers") << 30 << 30;
        QTest::newRow("no server") << 5 << 0;
        // Six beeps with three answers: the server plays three and the toolkit beeps the other
        // three.
        QTest::newRow("server gone mid-run") << 6 << 3;
    }
    void runShouldSoundThroughTheServerWhileItAnswers()
    {
        QFETCH(int, beeps);
        QFETCH(int, serverAnswers);
        auto server = std::make_shared<FakeSoundSystem>(serverAnswers);
        int toolkitBeeps = 0;
        PacedBeeper beeper(alarmSound(server, [&toolkitBeeps] { ++toolkitBeeps; }));
        for (int i = 0; i < beeps; ++i)
            beeper.beep();
        // The first sounds at once; the rest follow once the caller has returned.
        QCOMPARE(server->asked, 1);
        // Runs the event loop until the paced sounds have all been requested, failing after the
        // macro's timeout.
        QTRY_COMPARE(server->asked, beeps);
        QCOMPARE(server->played, std::min(beeps, serverAnswers));
        // Every request the server did not play falls to the toolkit; with no server all five do.
        QCOMPARE(toolkitBeeps, beeps - server->played);
    }

    void withoutASoundSystemEveryBeepIsTheToolkits()
    {
        int toolkitBeeps = 0;
        // Called directly rather than through a PacedBeeper; a null sound system leaves each call
        // to the toolkit.
        const PacedBeeper::Sound sound = alarmSound(nullptr, [&toolkitBeeps] { ++toolkitBeeps; });
        sound();
        sound();
        QCOMPARE(toolkitBeeps, 2);
    }
};

QTEST_MAIN(AlarmSoundTest)
#include "tst_alarmsound.moc"
