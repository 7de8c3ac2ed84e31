// Shared set-up for the board tests: a headless director on the portrait canvas, the resource
// path, a fixed random seed, and boards built from stage bytes written by the level compiler.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameFixture.h"
#include "board/GlimPlayingScene2.h"
#include "board/RandomGenerator.h"
#include "board/levelfile/LevelSource.h"
#include "board/levelfile/StageWriter.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "shell/AudioUtil.h"

class BoardTest : public ::testing::Test {
protected:
    static constexpr float kWidth = 614;
    static constexpr float kHeight = 1091.5555f;

    void SetUp() override {
        gx::setLogEnabled(false);
        auto& director = gx::Director::getInstance();
        director.reset();
        director.setFrameSize(720, 1280);
        director.setDesignResolutionSize(kWidth, kHeight, gx::ResolutionPolicy::NoBorder);
        gx::FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
        RandomGenerator::getInstance().seed(7);
        gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
        AudioUtil::init();
    }

    void TearDown() override {
        glimtest::endGame();
        gx::setLogEnabled(true);
    }

    // A level with one colour target and sane thresholds; `grid` is top row first.
    static levelc::LevelSource level(int columns, int rows, std::vector<int> grid,
                                     std::vector<JellyProbabilityConfig> weights = {
                                         {2, 25}, {3, 25}, {6, 25}, {7, 25}}) {
        levelc::LevelSource source;
        source.moves = 20;
        source.targets = {TargetConfig(1, 2, 10)};
        source.starScores = {1000, 2000, 3000};
        source.spawnWeights = std::move(weights);
        source.columns = columns;
        source.rows = rows;
        source.cells = std::move(grid);
        return source;
    }

    // Builds a board from the level and runs it as the current scene.
    GlimPlayingScene2* build(const levelc::LevelSource& source, int levelNumber = 1) {
        const std::vector<uint8_t> stage = levelc::StageWriter::write(source);
        GlimPlayingScene2* board = GlimPlayingScene2::createWithStage(levelNumber, stage);
        if (!board) return nullptr;
        gx::Scene* scene = gx::Scene::create();
        scene->addChild(board);
        gx::Director::getInstance().runWithScene(scene);
        return board;
    }

    // Runs frames of 1/60 s for `seconds` of virtual time.
    static void advance(float seconds) {
        const float frame = 1.0f / 60;
        for (float t = 0; t < seconds - 1e-6f; t += frame) gx::Director::getInstance().mainLoop(frame);
    }
};
