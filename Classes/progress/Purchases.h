// Money purchases and leaf purchases: asking the host's store, crediting each completed purchase
// once, three of a tool for leaves, and the four settings switches.
#pragma once

#include <string>

class GameDataSaver;

namespace purchases {

// Journals a request for `productId` in the save record, saves it, and only then asks the host's
// store, so that an answer the store gives after the game was killed still finds its request.
// False, asking nothing, when the record could not be saved.
bool request(const std::string& productId);
// A purchase the host reported (`orderId` is the store's own id, "" when the host gives none):
// true when it settles a journalled request, which must then be credited (the caller saves the
// record with the credit); false for a repeat (an order credited already, or a report with no
// request of that product open), which must credit nothing. Repeats are logged.
bool settle(const std::string& productId, const std::string& orderId);
// The store reported the purchase as cancelled: its request is settled, nothing is credited, and
// the record is saved. Five moves cancelled post "buyMovesCancelled".
void cancel(const std::string& productId);
// Requests waiting for their answer, for one product.
int waiting(const std::string& productId);

// Five moves paid for while no out-of-moves offer could take them are kept for the next offer:
// keepMovesCredit() adds one (saved with the purchase's own save), useMovesCredit() spends one
// and saves (false when none is kept).
int movesCredit();
void keepMovesCredit();
bool useMovesCredit();

// The confirmation's purchase: with at least `price` leaves, the tool's count becomes 3 (not 3
// more; from below zero, 3 more), the purchase is reported, the leaves drop by `price`, and the record is
// saved and uploaded. With too few leaves nothing changes and it returns false.
bool buyThreeTools(GameDataSaver& saver, int toolIndex, int price);

}  // namespace purchases

namespace switches {

enum class Switch { Voice, Music, Notification, Vibration };

bool isOn(const GameDataSaver& saver, Switch which);
// Flips the record's own value (never a copy), saves it, and for music acts at once: off pauses
// the music; on resumes it and starts the map music when nothing is then playing. Returns the
// new value.
bool flip(GameDataSaver& saver, Switch which);

}  // namespace switches
