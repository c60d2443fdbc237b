// Every link of the assembled client is connected: the table's and chat's
// links hold a function (or a pointer) each, and the game flow talks to the
// client's own ports, which answer every call the ports name. ShellPeers is
// all pure virtual: building an app::Client already proves it complete.
//
// The lists below are checked against the headers, so a link added there
// fails here until it is wired or named a deliberate gap.
#include "ClientRig.h"

#include "app/FlowPorts.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <type_traits>

using namespace testsupport;

namespace {

// Links left empty on purpose.
const std::set<std::string> DeliberateGaps = {
    // Pop-ups stay opaque: translucency is for one old system only, and no
    // version is reported to chat.
    "ChatLinks::system",
};

// The names a block of a header declares with the pattern's first group.
std::set<std::string> Declared(const char* header, const QString& opening, const QString& pattern)
{
    // The header is read as text when the test runs, so the source tree must still be at
    // TC_SOURCE_DIR. That macro has to be a string literal, since it is joined to the slash at
    // compile time.
    QFile f(QStringLiteral(TC_SOURCE_DIR "/") + header);
    // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
    // function that returns a set.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << header;
    const QString text = QString::fromUtf8(f.readAll());
    // The opening text ends in a brace, so a forward declaration such as "struct TableLinks;" is
    // passed over and the search stops at the definition.
    const qsizetype from = text.indexOf(opening);
    EXPECT_GE(from, 0) << opening.toStdString();
    // The block ends at the first closing brace with a semicolon at the start of a line. Indented
    // braces inside the block do not end it, and the types declared after it in the same header
    // stay out.
    const qsizetype to = text.indexOf(QStringLiteral("\n};"), from);
    const QString block = text.mid(from, to - from);
    std::set<std::string> names;
    auto it = QRegularExpression(pattern).globalMatch(block);
    while (it.hasNext())
        names.insert(it.next().captured(1).toStdString());
    return names;
}

// The greedy part runs to the last closing angle bracket on the line that a name and a semicolon
// follow, so nested template arguments do not cut it short. "std::function<void(int)>
// SendCommand;" yields SendCommand. It expects one member a line, without an initialiser.
const QString FunctionMember = QStringLiteral(R"(std::function<.*>\s+(\w+)\s*;)");
// Finds only pointers that default to nullptr: "Clock* clock = nullptr;" yields clock. That
// default is also what makes an unset pointer show as not connected.
const QString PointerMember = QStringLiteral(R"(\*\s*(\w+)\s*=\s*nullptr\s*;)");
// At least one word of return type must stand between "virtual" and the name, so a virtual
// destructor is not taken for a call of the port. "virtual void ResetTable(" yields ResetTable.
const QString VirtualMember = QStringLiteral(R"(virtual\s+(?:[\w:<>,&*]+\s+)+(\w+)\s*\()");

using Links = std::map<std::string, bool>;   // name: connected

// Drops the connected flags, so that the names alone can be compared with the set Declared
// returns.
std::set<std::string> Keys(const Links& l)
{
    std::set<std::string> k;
    for (const auto& [name, _] : l)
        k.insert(name);
    return k;
}

void ExpectConnected(const char* owner, const Links& links)
{
    for (const auto& [name, connected] : links) {
        const std::string full = std::string(owner) + "::" + name;
        // The list of gaps is held to in both directions: a link named there must be empty, so an
        // entry cannot outlive the gap it stands for.
        if (DeliberateGaps.count(full))
            EXPECT_FALSE(connected) << full << " is wired: take it off the list of gaps";
        else
            EXPECT_TRUE(connected) << full << " is left empty";
    }
}

// The links name exactly what the owner's block of the header declares, and
// each is connected.
void ExpectWired(const Links& links, const char* header, const char* kind, const char* owner, const QString& member)
{
    // Set equality catches a member missing from the test's list as well as a listed name the
    // pattern no longer finds in the header. The check does not stop the function, so the
    // connections are still tested when the names differ.
    EXPECT_EQ(Keys(links), Declared(header, QStringLiteral("%1 %2 {").arg(kind, owner), member));
    ExpectConnected(owner, links);
}

// Makes one entry of the map, the member's name as text and whether it is set. The cast has to be
// written out because the bool conversion of std::function is explicit; it serves raw pointers
// too, where nullptr gives false.
#define LINK(s, name) {#name, static_cast<bool>((s).name)}
// Overridden by the client's port when the member's owner is not the port.
#define PORT(Impl, Port, name) {#name, !std::is_same_v<decltype(&Impl::name), decltype(&Port::name)>}

} // namespace

TEST(Links, EveryTableAndChatLinkIsConnected)
{
    // The rig is built but not started, so the links must be in place before any launch line is
    // handled.
    ClientRig rig;
    const table::TableLinks& t = rig.client->table().view().links;
    const Links table = {
        LINK(t, Entry), LINK(t, LoggedIn), LINK(t, OwnSeatBit), LINK(t, CanPlay), LINK(t, MyTurn),
        LINK(t, GameInProgress), LINK(t, PlayerCount), LINK(t, PlayToBeat), LINK(t, WealthMultiplier),
        LINK(t, Tricks), LINK(t, ClearSeatWealth), LINK(t, ClearConsecutiveTimeouts), LINK(t, ClearAutoPlayMode),
        LINK(t, PlaySelectedCards), LINK(t, PassTurn), LINK(t, SendCommand), LINK(t, EffectsOn),
        LINK(t, EffectsDir), LINK(t, PlayMainSound), LINK(t, SetMainVolume), LINK(t, ResetDialectState),
        LINK(t, ResetDialectPath), LINK(t, HideWindow), LINK(t, WindowVisible), LINK(t, MinimizeMainForm),
        LINK(t, RestoreHallWindow), LINK(t, MinimizeHallWindow), LINK(t, WindowSize), LINK(t, ShowWindowAt),
        LINK(t, ToggleExitDialog), LINK(t, OpenRulesPage), LINK(t, SendChatLine), LINK(t, ClearNotYetReady),
        LINK(t, NotYetReady), LINK(t, RoundsPlayed), LINK(t, StopRestartCountdown), LINK(t, PrepareNextHand),
        LINK(t, LeaveAfterGame), LINK(t, ReturnToHallFromReady), LINK(t, PressBossKey),
    };
    ExpectWired(table, "src/table/TableLinks.h", "struct", "TableLinks", FunctionMember);

    const chat::ChatLinks& c = rig.client->chat().links();
    const Links chat = {
        LINK(c, table), LINK(c, sendCommand), LINK(c, seat), LINK(c, relativeSeat), LINK(c, setVoiceCode),
        LINK(c, loggedIn), LINK(c, spectator), LINK(c, inputMadeAt), LINK(c, playerCount), LINK(c, voiceOn), LINK(c, effectsOn),
        LINK(c, effectsDir), LINK(c, commonSoundDir), LINK(c, playVoice), LINK(c, chatButton),
        LINK(c, toolbarGifId), LINK(c, loadRoundRecord),
    };
    ExpectWired(chat, "src/chat/ChatLinks.h", "struct", "ChatLinks", FunctionMember);
    // The pointers of ChatLinks need a list of their own, because each pattern finds one kind of
    // member and ExpectWired wants an exact match. "system" is listed although it is a deliberate
    // gap: its name must still agree with the header.
    const Links chatPointers = {
        LINK(c, clock), LINK(c, system), LINK(c, timedSlots), LINK(c, ticker), LINK(c, chatBox),
        LINK(c, chatKeyState),
    };
    ExpectWired(chatPointers, "src/chat/ChatLinks.h", "struct", "ChatLinks", PointerMember);
}

TEST(Links, TheFlowTalksToTheClientsPortsThatAnswerEveryCall)
{
    ClientRig rig;
    flow::Flow& fl = rig.fl();
    // PORT below compares types only. These casts look at the objects the flow really holds, and
    // give nullptr if one of them is not the client's port.
    EXPECT_NE(dynamic_cast<app::FlowTable*>(&fl.table()), nullptr);
    EXPECT_NE(dynamic_cast<app::FlowSound*>(&fl.sound()), nullptr);
    EXPECT_NE(dynamic_cast<app::FlowBoards*>(&fl.boards()), nullptr);

    using app::FlowTable;
    using flow::TablePort;
    // PORT rests on the type of a member pointer. If FlowTable overrides a call, the pointer
    // belongs to FlowTable and differs from TablePort's; if it merely inherits the call, both
    // expressions have the same type and the entry is false. So a port call with a default body
    // cannot go unanswered unnoticed.
    const Links table = {
        PORT(FlowTable, TablePort, ResetTable), PORT(FlowTable, TablePort, HandTop),
        PORT(FlowTable, TablePort, SetReadySignPicture), PORT(FlowTable, TablePort, ShowReadySign),
        PORT(FlowTable, TablePort, HideReadySign), PORT(FlowTable, TablePort, SetPortrait),
        PORT(FlowTable, TablePort, ClearPortrait), PORT(FlowTable, TablePort, PortraitRect),
        PORT(FlowTable, TablePort, SetSeatLabels), PORT(FlowTable, TablePort, ClearSeatLabels),
        PORT(FlowTable, TablePort, SetCashLabel), PORT(FlowTable, TablePort, SetLevelLabel),
        PORT(FlowTable, TablePort, SetRoomRuleLabelsVisible), PORT(FlowTable, TablePort, ShowWealthLabel),
        PORT(FlowTable, TablePort, HideWealthLabel), PORT(FlowTable, TablePort, ShowContinuePicture),
        PORT(FlowTable, TablePort, HideSecondPane), PORT(FlowTable, TablePort, BeginDealIntro),
        PORT(FlowTable, TablePort, StartIntroTicker), PORT(FlowTable, TablePort, UnrollIntro),
        PORT(FlowTable, TablePort, IntroTickerText), PORT(FlowTable, TablePort, StopIntroTicker),
        PORT(FlowTable, TablePort, AnimateDeal), PORT(FlowTable, TablePort, StartClockLoad),
        PORT(FlowTable, TablePort, ShowHandTools), PORT(FlowTable, TablePort, OnHandDealt),
        PORT(FlowTable, TablePort, BringPhraseButtonsToFront), PORT(FlowTable, TablePort, BringPlatesToFront),
        PORT(FlowTable, TablePort, ShowCardFace), PORT(FlowTable, TablePort, MoveCard),
        PORT(FlowTable, TablePort, SizeCard), PORT(FlowTable, TablePort, SetCardVisible),
        PORT(FlowTable, TablePort, SetCardEnabled), PORT(FlowTable, TablePort, CardToFront),
        PORT(FlowTable, TablePort, CardRect), PORT(FlowTable, TablePort, SortAndShowCards),
        PORT(FlowTable, TablePort, SortHandByGroups), PORT(FlowTable, TablePort, RemovePlayedCards),
        PORT(FlowTable, TablePort, AnimatePlayedCards), PORT(FlowTable, TablePort, OwnCardRaised),
        PORT(FlowTable, TablePort, LowerAllRaised), PORT(FlowTable, TablePort, HideOwnPrevTrick),
        PORT(FlowTable, TablePort, HandInValueOrder), PORT(FlowTable, TablePort, SetSelectedCount),
        PORT(FlowTable, TablePort, StartTurnHints), PORT(FlowTable, TablePort, UcDiZhuVisible),
        PORT(FlowTable, TablePort, ShowBubble), PORT(FlowTable, TablePort, HideBubble),
        PORT(FlowTable, TablePort, ShowActionButton), PORT(FlowTable, TablePort, HideActionButton),
        PORT(FlowTable, TablePort, ShiftActionButton), PORT(FlowTable, TablePort, ActionButtonWidth),
        PORT(FlowTable, TablePort, ActionButtonsToFront), PORT(FlowTable, TablePort, PlaceTurnClock),
        PORT(FlowTable, TablePort, ShowCountdown), PORT(FlowTable, TablePort, SetCountdown),
        PORT(FlowTable, TablePort, HideTurnClock), PORT(FlowTable, TablePort, LoadBombPlayer),
        PORT(FlowTable, TablePort, ShowBombPlayer), PORT(FlowTable, TablePort, HideHandPicture),
        PORT(FlowTable, TablePort, SetHandPictureTop), PORT(FlowTable, TablePort, LoadHandPicture),
        PORT(FlowTable, TablePort, ShowHandPicture), PORT(FlowTable, TablePort, LightWarning),
        PORT(FlowTable, TablePort, PressBossKey), PORT(FlowTable, TablePort, HideSettlementCovers),
    };
    // The keyword is part of the text searched for, so it must be "class" here, where the links
    // headers are searched for "struct". A virtual added to TablePort fails this line until it is
    // listed above, and then until FlowTable overrides it.
    ExpectWired(table, "src/flow/Ports.h", "class", "TablePort", VirtualMember);

    using app::FlowSound;
    using flow::SoundPort;
    const Links sound = {
        PORT(FlowSound, SoundPort, EffectsOn), PORT(FlowSound, SoundPort, VoiceOn),
        PORT(FlowSound, SoundPort, BlueTable), PORT(FlowSound, SoundPort, PlayMainSound),
        PORT(FlowSound, SoundPort, PlayVoice),
    };
    // All three ports are read from the same header; the owner's name selects the block, so each
    // list answers for its own port alone.
    ExpectWired(sound, "src/flow/Ports.h", "class", "SoundPort", VirtualMember);

    using app::FlowBoards;
    using flow::BoardsPort;
    const Links boards = {
        PORT(FlowBoards, BoardsPort, ReceiveChatMessage), PORT(FlowBoards, BoardsPort, SetSeatIdentity),
        PORT(FlowBoards, BoardsPort, SetScoreList), PORT(FlowBoards, BoardsPort, AddHeroNum),
        PORT(FlowBoards, BoardsPort, AddHeroGrade), PORT(FlowBoards, BoardsPort, SetHeroGrades),
        PORT(FlowBoards, BoardsPort, SetHeroTotal),
        PORT(FlowBoards, BoardsPort, ShowScore), PORT(FlowBoards, BoardsPort, ShowHero),
        PORT(FlowBoards, BoardsPort, HideBoards),
    };
    ExpectWired(boards, "src/flow/Ports.h", "class", "BoardsPort", VirtualMember);
}
