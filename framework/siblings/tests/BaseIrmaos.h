#pragma once
// A fresh database holding the sibling modules' tables, for every test of this folder.

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/siblings/TabelasIrmaos.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fw::teste {

class BaseIrmaos : public ::testing::Test {
protected:
    void SetUp() override {
        con = banco.Conectar();
        GarantirEsquema(*con, TabelasIrmaos());
    }

    std::int64_t Quantidade(const std::string& tabela) {
        return TnDMSQLDataSet(*con).PegarQtdRegistro(tabela);
    }

    BancoTeste banco;
    std::unique_ptr<Conexao> con;
};

} // namespace fw::teste
