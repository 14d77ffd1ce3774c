#include "framework/accounting/ValorEliminacao.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(ValorEliminacao, ValorDaContraparteOuZero) {
    teste::BancoTeste banco;
    auto con = banco.Conectar();
    GarantirEsquema(*con, {*RegistroEsquema::Instancia().Achar("VALORELIMINADOEMPCONTRAPARTE")});
    EXPECT_EQ(GetValorEliminacao(*con, 1, 2, 3000), Decimal());

    ExecutarSQLDireto(
        *con, "INSERT INTO VALORELIMINADOEMPCONTRAPARTE (SEQUENCIA, CODIGOPLANOGRUPOEMP, "
              "EMPRESACONTRAPARTE, CONTACONTRAPARTE, VALORELIMINADO) VALUES (1, 4, 2, 3000, 1250.35)");
    ExecutarSQLDireto(*con, "INSERT INTO VALORELIMINADOEMPCONTRAPARTE (SEQUENCIA, CODIGOPLANOGRUPOEMP, "
                            "EMPRESACONTRAPARTE, CONTACONTRAPARTE) VALUES (1, 4, 3, 3000)");
    EXPECT_EQ(GetValorEliminacao(*con, 1, 2, 3000), Decimal::Parse("1250.35"));
    EXPECT_EQ(GetValorEliminacao(*con, 1, 3, 3000), Decimal()); // no value typed yet
    EXPECT_EQ(GetValorEliminacao(*con, 2, 2, 3000), Decimal());
    EXPECT_EQ(GetValorEliminacao(*con, 1, 2, 3001), Decimal());
}

} // namespace
} // namespace fw
