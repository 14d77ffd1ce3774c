#pragma once
// A small company chart for the account filter and lookup tests, in a fresh database (SQLite, or the
// PostgreSQL of VORN_TEST_DB) holding every registered table.
//
// Company 1 ("S" synthetic, "A" analytic; EMITIRBALANCO in brackets when it is not 1):
//   1 S 1 ATIVO            2 S 1.1 CIRCULANTE          10 A 1.1.01 CAIXA        11 A 1.1.02 BANCO
//   12 S 1.1.03 CLIENTES   120 A 1.1.03.001 CLIA       121 A 1.1.03.002 CLIENTES
//   3 S 1.2 IMOBILIZADO [3]                            30 A 1.2.01 MAQUINAS
//   4 S 1.10 OUTROS        40 A 1.10.01 DIVERSOS       ("1.10" is not below "1.1")
//   5 S 2 PASSIVO          50 A 2.1 FORNECEDORES [9]
//   6 S 9 COMPENSACAO      60 A 9.01 AVAIS
// Company 2: 10 A 1.1.01 CAIXA2 and 11 S 1.1 CIRC2.

#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace fw::teste {

using Contas = std::vector<std::int64_t>;

class PlanoContasTeste : public ::testing::Test {
protected:
    void SetUp() override {
        con = banco.Conectar();
        for (const auto& [empresa, conta, tipo, classif, emitir, apelido] :
             std::vector<std::tuple<int, int, int, const char*, int, const char*>>{
                 {1, 1, 1, "1", 1, "ATIVO"},
                 {1, 2, 1, "1.1", 1, "CIRCULANTE"},
                 {1, 10, 2, "1.1.01", 1, "CAIXA"},
                 {1, 11, 2, "1.1.02", 1, "BANCO"},
                 {1, 12, 1, "1.1.03", 1, "CLIENTES"},
                 {1, 120, 2, "1.1.03.001", 1, "CLIA"},
                 {1, 121, 2, "1.1.03.002", 1, "CLIENTES"},
                 {1, 3, 1, "1.2", 3, "IMOBILIZADO"},
                 {1, 30, 2, "1.2.01", 1, "MAQUINAS"},
                 {1, 4, 1, "1.10", 1, "OUTROS"},
                 {1, 40, 2, "1.10.01", 1, "DIVERSOS"},
                 {1, 5, 1, "2", 1, "PASSIVO"},
                 {1, 50, 2, "2.1", 9, "FORNECEDORES"},
                 {1, 6, 1, "9", 1, "COMPENSACAO"},
                 {1, 60, 2, "9.01", 1, "AVAIS"},
                 {2, 10, 2, "1.1.01", 1, "CAIXA2"},
                 {2, 11, 1, "1.1", 1, "CIRC2"},
             })
            ExecutarSQLDireto(*con,
                              "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA, EMITIRBALANCO, APELIDOCONTA) values (:pE, :pC, :pT, :pCl, :pD, "
                              ":pB, :pA)",
                              {empresa, conta, tipo, classif, apelido, emitir, apelido});
    }

    // The first column of every row of a query, as integers.
    Contas Consultar(const std::string& sql, const Valores& valores = {}) {
        Contas r;
        const auto rs = ExecutarSQL(*con, sql, valores);
        for (const auto& linha : rs->Linhas())
            r.push_back(linha[0].AsInt64());
        return r;
    }

    BancoTeste banco{fw::teste::comEsquema};
    std::unique_ptr<Conexao> con;
};

} // namespace fw::teste
