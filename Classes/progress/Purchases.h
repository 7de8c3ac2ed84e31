// Money purchases and leaf purchases: asking the host's store, crediting each completed purchase
// once, three of a tool for leaves, and the four settings switches.
#pragma once

#include <string>

class GameDataSaver;

namespace purchases {

// Asks the host's store for `productId` and remembers that one answer is due for it.
void request(const std::string& productId);
// A completion the host reported: true when it answers a request still waiting (the request is
// then settled), false for a repeat (a second report of one purchase, or a report nothing asked
// for), which must credit nothing. Repeats are logged.
bool settle(const std::string& productId);
// Requests waiting for their answer, for one product.
int waiting(const std::string& productId);
// Forgets every waiting request (the host receivers stopped).
void reset();

// The confirmation's purchase: with at least `price` leaves, the tool's count becomes 3 (not 3
// more), the purchase is reported, the leaves drop by `price`, and the record is saved and
// uploaded. With too few leaves nothing changes and it returns false.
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
