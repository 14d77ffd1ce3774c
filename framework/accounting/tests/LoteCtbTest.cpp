/*
 * Checks that VerificaTemLoteCTB finds a lote only when the given company has an entry in it. The
 * single test creates a reduced LCTOCTB, stores one entry with a lote and one without, then asks
 * about four pairs of company and lote.
 */
#include "framework/accounting/LoteCtb.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// The journal entries belong to a module library; the columns read here are enough.
TabelaDef LctoCtbDoTeste() {
    return {.nome = "LCTOCTB",
            .colunas = {{.nome = "CODIGOEMPRESA", .tipo = TipoColuna::Smallint, .notNull = true},
                        {.nome = "CHAVELCTOCTB", .tipo = TipoColuna::Bigint, .notNull = true},
                        {.nome = "CODIGOLOTECTB", .tipo = TipoColuna::Integer}},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
            .dono = false};
}

TEST(LoteCtb, LoteComLancamentoDaEmpresa) {
    teste::BancoTeste banco;
    auto con = banco.Conectar();
    GarantirEsquema(*con, {LctoCtbDoTeste()});
    ExecutarSQLDireto(*con,
                      "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOLOTECTB) VALUES (1, 10, 5)");
    // CODIGOLOTECTB stays null here, so the case with lote 0 shows that an entry without a lote
    // does not count as lote 0.
    ExecutarSQLDireto(*con, "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB) VALUES (1, 11)");

    struct Caso {
        int empresa;
        std::int64_t lote;
        bool tem;
    };
    for (const auto& c : {Caso{1, 5, true}, Caso{1, 6, false}, Caso{2, 5, false}, Caso{1, 0, false}})
        EXPECT_EQ(VerificaTemLoteCTB(*con, c.empresa, c.lote), c.tem) << c.empresa << "/" << c.lote;
}

} // namespace
} // namespace fw
