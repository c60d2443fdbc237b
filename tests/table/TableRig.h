/*
 * Gives the table tests a TableView whose links read plain fields of the rig and write what they
 * are asked to do into counters and lists. A test sets fields such as canPlay or wealth, drives
 * the view or advances the clock, then reads the records. The view works on the rig's own seats
 * array, so cards put there by dealOwn are the ones it shows. The links capture the rig's address,
 * so a rig has to stay where it was built.
 */
#pragma once
// A table on a real offscreen form at one scale, on the virtual clock, with
// the links recorded: what was played, hidden and sent.

#include "platform/Clock.h"
#include "rules/CardCode.h"
#include "table/StandaloneSurface.h"
#include "table/TableView.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace tabletest {

struct TableRig {
    explicit TableRig(float scale = 1.0f) : scale(scale), own_(scale)
    {
        table::TableLinks l;
        // The query links read their field at the time of the call, so a test may change the field
        // after construction and the view sees the new value.
        l.LoggedIn = [this] { return loggedIn; };
        l.OwnSeatBit = [this] { return ownSeatBit; };
        l.CanPlay = [this] { return canPlay; };
        l.MyTurn = [this] { return myTurn; };
        l.GameInProgress = [this] { return gameInProgress; };
        l.PlayerCount = [this] { return playerCount; };
        l.PlayToBeat = [this] { return last; };
        l.WealthMultiplier = [this] { return wealth; };
        l.ClearConsecutiveTimeouts = [this] { ++timeoutClears; };
        l.ClearAutoPlayMode = [this] { ++autoPlayClears; };
        l.PlaySelectedCards = [this](bool viaRightClick) {
            ++plays;
            playViaRightClickSeen.push_back(viaRightClick);
        };
        l.PassTurn = [this] {
            ++passes;
            // Passing ends the right to play, so a later CanPlay query answers false until the
            // test sets it again.
            canPlay = false;
        };
        l.Tricks = [this] { return tricks; };
        l.SendCommand = [this](protocol::Frame& f) { sent.push_back(f); };
        l.EffectsOn = [this] { return effectsOn; };
        l.EffectsDir = [] { return QStringLiteral("/fx/"); };
        l.PlayMainSound = [this](const QString& p, int16_t) { sounds << p; };
        l.SetMainVolume = [this](int16_t v) { volumes.push_back(v); };
        l.HideWindow = [this](table::Popup p) { hidden.push_back(p); };
        // Every window counts as open here; a rig that needs real open and closed states replaces
        // this link through view->links.
        l.WindowVisible = [](table::Popup) { return true; };
        l.MinimizeMainForm = [this] { ++minimises; };
        l.RestoreHallWindow = [this] { ++hallRestores; };
        // The view gets pointers into seats and takes over the links, so later changes to a link
        // go through view->links, not through l.
        view = std::make_unique<table::TableView>(own_.surface(), clock, scale,
                                                  table::SeatCardsRefs{&seats[0], &seats[1], &seats[2]}, std::move(l));
        view->LayoutSeatPanels();
        view->LayoutCardArea();
    }

    // Deals own cards into slots 0..n-1 the way the flow lays them out,
    // then shows them in value order.
    void dealOwn(const std::vector<rules::CardCode>& cards)
    {
        // Slot i starts out naming picture i, and each picture is placed and given its face before
        // the sort. The caller must not pass more cards than there are slots and pictures.
        auto& own = seats[0];
        own.CardCount = int16_t(cards.size());
        const double s = scale;
        for (size_t i = 0; i < cards.size(); ++i) {
            own.Slot[i].Card = uint32_t(cards[i]);
            own.Slot[i].Image = int16_t(i);
            platform::Image& img = view->cardImage0[int(i)];
            img.setTop(view->HandTop);
            img.setLeft(table::DealtCardLeft(own.PlayAnchorX, int(cards.size()), int(i), img.Width(), s));
            img.setVisible(true);
            view->ShowCardFace(0, int(i), table::CardPictureIndex(cards[i]));
        }
        // Picture 8 belongs to the deal only from nine cards up; with fewer, handCentreX keeps its
        // earlier value. It is read before the sort so that it holds the place the deal gave, cut
        // to a whole number.
        if (cards.size() > 8)
            handCentreX = std::trunc(view->cardImage0[8].Left());
        view->SortAndShowCards(0, int(cards.size()), false, 0);
    }
    // Goes through the slot's Image number, because a slot's position in the hand need not equal
    // the number of the picture that shows it.
    platform::Image& own(int slot) { return view->cardImage0[seats[0].Slot[size_t(slot)].Image]; }
    // Returns the codes in slot order and stops at CardCount, so stale slots beyond the hand are
    // left out.
    std::vector<rules::CardCode> ownCodes() const
    {
        std::vector<rules::CardCode> v;
        for (int i = 0; i < seats[0].CardCount; ++i)
            v.push_back(rules::CardCode(seats[0].Slot[size_t(i)].Card));
        return v;
    }

    float scale;
    platform::TestClock clock;
    table::StandaloneSurface own_;
    // These references alias controls inside own_, which is declared above them and therefore
    // already built.
    platform::Form& form = own_.form;
    platform::ListBox& Sysmsg0 = own_.Sysmsg0;
    platform::ListBox& Sysmsg1 = own_.Sysmsg1;
    std::array<table::SeatCards, 3> seats{};
    // Declared after the clock, surface and seats it uses, so it is destroyed before them.
    std::unique_ptr<table::TableView> view;

    bool loggedIn = true, canPlay = false, myTurn = false, gameInProgress = true, effectsOn = true;
    int playerCount = 3;
    uint8_t ownSeatBit = 0;
    int32_t wealth = 0;
    double handCentreX = 0;   // where the deal put the middle card, as the flow keeps it
    rules::PlayToBeat last;
    int timeoutClears = 0, autoPlayClears = 0, plays = 0, passes = 0;
    int minimises = 0, hallRestores = 0;
    std::vector<bool> playViaRightClickSeen;
    table::TrickRows tricks;
    std::vector<protocol::Frame> sent;
    QStringList sounds;
    std::vector<int16_t> volumes;
    std::vector<table::Popup> hidden;
};

} // namespace tabletest
