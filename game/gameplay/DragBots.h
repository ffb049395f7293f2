#pragma once
// Scripted drags between two cells, as if the player made them (tutorial scripts): the
// selection grows one cell per step time along the drag line; the fill bot releases it
// as a move at the end, the selection bot leaves it standing.
#include <cstdint>

#include "engine/objects/Bot.h"
#include "engine/runtime/Records.h"
#include "game/gameplay/Element.h"

class gcProcess;

class gcBot_ElementsFill : public KAV::KCBot {
public:
    // Points are (column, row); the end is moved onto the drag line. The step time is
    // the duration over the cells to go, all of it when both cells are the same.
    gcBot_ElementsFill(float duration, const KAV::KS_POINT& first, const KAV::KS_POINT& end, float delay,
                       gcProcess* process, GEElement::Type tool);

    // The selection starts at the first cell; blocked cells are taken throughout.
    void Start() override;
    // Each step time one cell further; one step after the end cell, Finish and -113.
    int Update(float delta) override;
    // Extends to the end cell, then releases; once only. A bot told to finish before its
    // delay is over starts the selection first.
    void Finish() override;

    float stepTime = 0.0f;
    float elapsed = 0.0f;
    GEElement::Type tool;
    KAV::KS_POINT current;
    KAV::KS_POINT end;
    KAV::KS_POINT step;
    gcProcess* process;

protected:
    virtual void Release();

private:
    bool started_ = false;
    bool finished_ = false;
};

class gcBot_ElementsSelection : public gcBot_ElementsFill {
public:
    using gcBot_ElementsFill::gcBot_ElementsFill;

protected:
    // The selection stays.
    void Release() override {}
};
