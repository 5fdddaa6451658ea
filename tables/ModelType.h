#pragma once

// Doll slots and the pet list. The member name is also the slot's atlas name, except Pet,
// whose atlases are "Pets". Null and Pet have no doll layer.
enum class ModelType : int {
    Null = 0,
    Headdress = 1,
    BeforHair = 2,
    Face = 3,
    Eyebrow = 4,
    Eye = 5,
    Mouth = 6,
    Bib = 7,
    Knapsack = 8,
    Loosecoat = 9,
    Dress = 10,
    Shirt = 11,
    ShortSkirt = 12,
    Shoes = 13,
    Trousers = 14,
    Socks = 15,
    Body = 16,
    AfterHair = 17,
    Wing = 18,
    Pet = 19,
};
