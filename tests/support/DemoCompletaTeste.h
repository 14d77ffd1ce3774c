#pragma once
// The whole demonstration installation as a test database's preparation, as `vorn demo --entries N` writes
// it after creating the tables: the after-conversion hook, the sibling modules' data and every loaded
// module's filler, then a suite's own step (its users, say). Run once per process and preparation; every
// test database of it is a copy of that run. The module libraries must be loaded before the database is
// made, since their tables are part of its key.

#include "tests/support/BancoTeste.h"

#include <cstdint>

namespace fw::teste {

// `depois` runs last; its name tells the preparations apart.
PreparoBanco PreparoDemoCompleta(std::int64_t lancamentos, PreparoBanco depois = {});

// A test's copy of a PreparoDemoCompleta database, with the files its fillers wrote (processes, layouts,
// settings) copied into the data folder the test has set.
class BancoDemoTeste : public BancoTeste {
public:
    explicit BancoDemoTeste(const PreparoBanco& preparo);
};

} // namespace fw::teste
