// A database whose group members name their responsible partner and accountant as free text: the upgrade
// turns each text that is a code or a name of the register into its code, and keeps every other text in the
// column set aside. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

TEST(MigracaoResponsaveisGrupo, TextosViramCodigosSemPerderOQueNaoCasa) {
    fw::teste::BancoTeste banco;
    auto con = banco.Conectar();
    const auto tabela = [](const char* nome) { return *fw::RegistroEsquema::Instancia().Achar(nome); };
    fw::GarantirEsquema(
        *con, {tabela("EMPRESA"), tabela("SOCIO"), tabela("CONTADOR"), tabela("RELACAOEMPCONSOLIDADAS")});
    con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    con->ExecuteDirect("INSERT INTO SOCIO (CODIGOEMPRESA, CODIGOSOCIO, NOMESOCIO) VALUES (1, 1, 'Ricardo "
                       "Exatta'), (1, 2, 'Paula'), (2, 1, 'Ana')");
    con->ExecuteDirect("INSERT INTO CONTADOR (CODIGOCONT, NOMECONT) VALUES (5, 'Marina Duarte')");
    con->ExecuteDirect(
        "INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL) VALUES (1, 'G1'), "
        "(2, 'G2'), (3, 'G3'), (4, 'G4'), (5, 'G5')");
    con->ExecuteDirect(
        "CREATE TABLE RELACAOEMPCONSOLIDADASDET (CODIGORELACAOEMP SMALLINT NOT NULL, CODIGOEMPRESA SMALLINT "
        "NOT NULL, DATAINICIAL DATE NOT NULL, DATAFINAL DATE, TIPOEMPRESA SMALLINT, SOCIORESPONSAVEL "
        "VARCHAR(60), CONTADORRESPONSAVEL VARCHAR(60), PERCENTPARTICIPACAO NUMERIC(9,4), PERCENTCONSOLIDACAO "
        "NUMERIC(9,4), CONSTRAINT PKRELACAOEMPCONSOLIDADASDET PRIMARY KEY (CODIGORELACAOEMP, CODIGOEMPRESA, "
        "DATAINICIAL))");
    // By name (any case and spaces), by code, a partner of another company, a name nobody has, none.
    con->ExecuteDirect(
        "INSERT INTO RELACAOEMPCONSOLIDADASDET (CODIGORELACAOEMP, CODIGOEMPRESA, DATAINICIAL, TIPOEMPRESA, "
        "SOCIORESPONSAVEL, CONTADORRESPONSAVEL) VALUES (1, 1, '2024-01-01', 0, ' ricardo exatta ', 'MARINA "
        "DUARTE'), (2, 1, '2024-01-01', 0, '2', '5'), (3, 1, '2024-01-01', 0, 'Ana', '9'), (4, 1, "
        "'2024-01-01', 0, 'Fulano', 'Marina'), (5, 2, '2024-01-01', 1, NULL, NULL)");
    std::vector<std::string> log;
    fw::GarantirEsquema(*con, {tabela("RELACAOEMPCONSOLIDADASDET")},
                        [&](const std::string& l) { log.push_back(l); });
    const auto linhas = [&] {
        const auto rs = con->ExecuteQuery(
            "SELECT CODIGORELACAOEMP, SOCIORESPONSAVEL, CONTADORRESPONSAVEL, SOCIORESPONSAVELTEXTO, "
            "CONTADORRESPONSAVELTEXTO FROM RELACAOEMPCONSOLIDADASDET ORDER BY CODIGORELACAOEMP");
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        return v;
    };
    const std::vector<std::string> esperadas{"1|1|5|-|-", "2|2|5|-|-", "3|-|-|Ana|9", "4|-|-|Fulano|Marina",
                                             "5|-|-|-|-"};
    EXPECT_EQ(linhas(), esperadas);
    EXPECT_TRUE(fw::ColunaExisteNoBanco(*con, "RELACAOEMPCONSOLIDADASDET", "SOCIORESPONSAVEL"));
    EXPECT_FALSE(fw::ColunaTextoNoBanco(*con, "RELACAOEMPCONSOLIDADASDET", "SOCIORESPONSAVEL"));
    for (const char* aviso : {"2 texto(s) de SOCIORESPONSAVEL sem cadastro correspondente, mantido(s) em "
                              "SOCIORESPONSAVELTEXTO",
                              "2 texto(s) de CONTADORRESPONSAVEL sem cadastro correspondente, mantido(s) em "
                              "CONTADORRESPONSAVELTEXTO"})
        EXPECT_NE(std::find_if(log.begin(), log.end(),
                               [&](const std::string& l) { return l.find(aviso) != std::string::npos; }),
                  log.end())
            << aviso;
    // A second upgrade changes nothing; a partner registered later is taken then.
    con->ExecuteDirect("INSERT INTO SOCIO (CODIGOEMPRESA, CODIGOSOCIO, NOMESOCIO) VALUES (1, 3, 'Fulano')");
    fw::GarantirEsquema(*con, {tabela("RELACAOEMPCONSOLIDADASDET")});
    EXPECT_EQ(linhas(), (std::vector<std::string>{"1|1|5|-|-", "2|2|5|-|-", "3|-|-|Ana|9", "4|3|-|-|Marina",
                                                  "5|-|-|-|-"}));
}

} // namespace
} // namespace vorn
