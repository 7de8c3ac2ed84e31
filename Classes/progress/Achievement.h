// One achievement's state in the save record: which of the 30 goals, whether it has been reached,
// and whether its reward has been collected.
#pragma once

class Achievement {
public:
    Achievement() = default;
    Achievement(int id, bool achieve, bool reward) : id(id), achieve(achieve), reward(reward) {}
    virtual ~Achievement() = default;

    virtual int getId() const { return id; }
    virtual void setId(int value) { id = value; }
    virtual bool getAchieve() const { return achieve; }
    virtual void setAchieve(bool value) { achieve = value; }
    virtual bool getReward() const { return reward; }
    virtual void setReward(bool value) { reward = value; }

private:
    int id = 0;
    bool achieve = false;
    bool reward = false;
};
