// The three value records of a level configuration: a target, a forced-anchor (seed) rule and a
// spawn weight. Plain holders with one constructor and one read accessor per field.
#pragma once

class TargetConfig {
public:
    TargetConfig(int targetType, int targetId, int targetValue)
        : m_targetType(targetType), m_targetId(targetId), m_targetValue(targetValue) {}

    int getTargetType() const { return m_targetType; }
    int getTargetId() const { return m_targetId; }
    int getTargetValue() const { return m_targetValue; }

private:
    int m_targetType;
    int m_targetId;
    int m_targetValue;
};

// seedCount is used up by the refill while the level is played, hence the setter.
class SeedConfig {
public:
    SeedConfig(int seedMove, int seedCount) : m_seedMove(seedMove), m_seedCount(seedCount) {}

    int getSeedMove() const { return m_seedMove; }
    int getSeedCount() const { return m_seedCount; }
    void setSeedCount(int seedCount) { m_seedCount = seedCount; }

private:
    int m_seedMove;
    int m_seedCount;
};

class JellyProbabilityConfig {
public:
    JellyProbabilityConfig(int jellyId, int jellyProbability)
        : m_jellyId(jellyId), m_jellyProbability(jellyProbability) {}

    int getJellyId() const { return m_jellyId; }
    int getJellyProbability() const { return m_jellyProbability; }

private:
    int m_jellyId;
    int m_jellyProbability;
};
