#pragma once
// Built-in picture ids the flow chooses between: bubbles, card-count fans,
// warning lights, the bomb, the end-of-hand faces.

namespace flow {

// Speak(seat)'s bubbles: 860 + entry.
constexpr int BubbleGif(int entry) { return 860 + entry; }

// The pass bubble entry of seat 1 or 2.
constexpr int PassBubbleEntry(int seat, bool blue) { return (seat == 1 ? 3 : 7) + (blue ? 8 : 0); }

// The two jokers' bubble, and the three aces' (first or second at even chance).
constexpr int JokersBubbleEntry(int seat, bool blue) { return (seat == 1 ? 2 : 6) + (blue ? 8 : 0); }
constexpr int AcesBubbleEntry(int seat, bool blue, int pick) { return (seat == 1 ? 0 : 4) + pick + (blue ? 8 : 0); }

constexpr int BombAnimationGif = 840;
constexpr int RocketAnimationGif = 841;

// An opponent's hand picture for n cards left (6 and more: the full fan);
// 0 for a count that has none.
constexpr int HandPictureGif(int seat, bool large, int n)
{
    constexpr int ids[2][2][6] = {
        // 1, 2, 3, 4, 5, full
        {{377, 389, 890, 888, 886, 380}, {357, 369, 884, 882, 880, 360}},   // seat 1: small, large
        {{376, 388, 889, 887, 885, 379}, {356, 368, 883, 881, 879, 359}},   // seat 2
    };
    if (n < 1 || (seat != 1 && seat != 2))
        return 0;
    return ids[seat - 1][large ? 1 : 0][n >= 6 ? 5 : n - 1];
}

constexpr int WarningLightGif(int seat, bool large, bool blue)
{
    if (large)
        return (seat == 1 ? 852 : 853) + (blue ? 2 : 0);
    return (seat == 1 ? 856 : 857) + (blue ? 2 : 0);
}

// The own result face: win or loss, male or female.
constexpr int ResultGif(bool won, bool male) { return won ? (male ? 528 : 527) : (male ? 530 : 529); }

} // namespace flow
