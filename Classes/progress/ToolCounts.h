// The save record's four tool counts by the tools' fixed index: 0 hammer, 1 scissors, 2 magic
// wand, 3 bomb (the order of the play screen's tool bar and of the analytics item numbers).
#pragma once

class GameDataSaver;

namespace toolcounts {

constexpr int kTools = 4;

// The saved count of a tool; 0 for an index outside 0-3.
int get(const GameDataSaver& saver, int index);
// Sets the saved count of a tool (no bounds: the record keeps what it is given); an index outside
// 0-3 changes nothing. The caller saves.
void set(GameDataSaver& saver, int index, int value);

// `count` + `amount`, held at the ends of int: a damaged record or cloud copy may hold counts at
// the very top, and a present or a reward on top of one must not wrap it round to a debt.
int added(int count, int amount);

}  // namespace toolcounts
