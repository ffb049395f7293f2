#include "game/gameplay/GameplayServices.h"

gcGameplayServices& GameplayServices() {
    static gcGameplayServices services;
    return services;
}
