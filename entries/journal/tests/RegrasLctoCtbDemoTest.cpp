// The demonstration fillers' entries go through the posting engine: each entry rule refuses a run of them,
// naming why, and nothing of the run is written; the lines the run changes go through the cost-centre lines
// screen. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entries/journal/LancamentosDemo.h"

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// Company 1 keeps its books in 2024; its limited users' window is March. Account 10 is synthetic, 11 to 13
// analytic.
struct AmbienteLctoCtbDemo {
    AmbienteLctoCtbDemo() {
        for (const char* tabela : {"CFGEMPRESACTB", "LCTOCTB", "OPCAOIFRS", "OPCAOIFRSMODELO",
                                   "STATUSEXERCSOCIALCTB", "PLANOESPEC"})
            con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILLOTE, "
            "INFORMAORIGEMLCTOCTB, UTILCENTROCUSTO, DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (1, "
            "'2024-01-01', '2024-12-31', '0', '0', '0', '2024-03-01', '2024-03-31')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 10, 1, '1', 'Ativo'), (1, 11, 2, '1.01', 'Caixa'), (1, 12, 2, '1.02', "
            "'Bancos'), (1, 13, 2, '1.03', 'Aplicações')");
        sessao.GetUsuario() = fw::Usuario{.codigo = 7, .nome = "Lançador"};
        fw::teste::GarantirUsuarioTeste(con, 7);
    }

    void FecharMarco() {
        con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
        con.ExecuteDirect("INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) "
                          "VALUES (1, '2024-01-01', '2024-12-31', 1)");
        con.ExecuteDirect(
            "INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, "
            "CODIGOUSUARIO, DATAHORALCTO) VALUES (1, '2024-01-01', '2024-02-29', 1, 1, "
            "'2024-01-01 00:00:00'), (1, '2024-03-01', '2024-03-31', 3, 1, '2024-01-01 00:00:00'), "
            "(1, '2024-04-01', NULL, 1, 1, '2024-01-01 00:00:00')");
    }

    void LimitarUsuarioAbril() {
        con.ExecuteDirect("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2024-04-01', DATAFINALLCTOUSU = "
                          "'2024-04-30' WHERE CODIGOEMPRESA = 1");
        sessao.Direitos().SetControlaDireitos(true);
        sessao.Direitos().Revogar("DireitoLctoCtb");
    }

    std::int64_t Lancamentos() {
        return fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")
            ->Valor(0, 0)
            .AsInt64();
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

LancamentoDemo LctoDemoTeste(Data data, std::int64_t debito, int estab = 1) {
    return {.estab = estab, .data = data, .debito = debito, .credito = 12, .valor = Decimal(100)};
}

struct CasoLctoCtbDemo {
    const char* nome;
    std::function<void(AmbienteLctoCtbDemo&)> preparar;
    // The run's second entry: the first is sound.
    LancamentoDemo segundo;
    // Empty: written; otherwise a part of the refusal.
    std::string recusa;
};

TEST(RegrasLctoCtbDemoTest, CadaRegraRecusaAsEntradasDaDemonstracao) {
    const auto nada = [](AmbienteLctoCtbDemo&) {};
    const CasoLctoCtbDemo casos[] = {
        {"sound entries", nada, LctoDemoTeste(Data(2024, 3, 10), 13), ""},
        {"a closed period", [](AmbienteLctoCtbDemo& a) { a.FecharMarco(); },
         LctoDemoTeste(Data(2024, 3, 10), 13), "período já fechados"},
        {"a synthetic account", nada, LctoDemoTeste(Data(2024, 3, 10), 10), "A conta a débito é sintética"},
        {"an establishment that does not exist", nada, LctoDemoTeste(Data(2024, 3, 10), 13, 77),
         "Filial não cadastrada"},
        {"a date outside the fiscal year", nada, LctoDemoTeste(Data(2025, 1, 2), 13), "fora do exercício"},
        {"a limited user outside the window", [](AmbienteLctoCtbDemo& a) { a.LimitarUsuarioAbril(); },
         LctoDemoTeste(Data(2024, 3, 10), 13), "01/04/2024"},
        {"another company", [](AmbienteLctoCtbDemo& a) { a.sessao.GetUsuario().empresas = {{2}}; },
         LctoDemoTeste(Data(2024, 3, 10), 13), "empresa 1"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(fmt::format("{} ({})", caso.nome, fw::teste::NomeBancoTeste()));
        AmbienteLctoCtbDemo a;
        caso.preparar(a);
        std::string obtido;
        std::vector<std::int64_t> chaves;
        try {
            fw::Transacao t(a.con);
            chaves = LancarDemo(a.sessao, 1, {LctoDemoTeste(Data(2024, 4, 10), 11), caso.segundo});
            t.Confirmar();
        } catch (const std::exception& e) {
            obtido = e.what();
        }
        if (caso.recusa.empty()) {
            EXPECT_EQ(obtido, "");
            EXPECT_EQ(chaves.size(), 2U);
            EXPECT_EQ(a.Lancamentos(), 2);
        } else {
            EXPECT_NE(obtido.find(caso.recusa), std::string::npos) << obtido;
            EXPECT_EQ(a.Lancamentos(), 0);
        }
    }
}

// The keys answered are the entries stored, in the order given.
TEST(RegrasLctoCtbDemoTest, AsChavesSaoAsDosLancamentosGravados) {
    AmbienteLctoCtbDemo a;
    fw::Transacao t(a.con);
    const auto chaves =
        LancarDemo(a.sessao, 1, {LctoDemoTeste(Data(2024, 4, 10), 11), LctoDemoTeste(Data(2024, 4, 12), 13)});
    t.Confirmar();
    ASSERT_EQ(chaves.size(), 2U);
    for (std::size_t i = 0; i < chaves.size(); ++i) {
        const auto rs = fw::ExecutarSQL(
            a.con,
            "SELECT CONTACTBDEB, DATALCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = :c",
            {Variant(chaves[i])});
        ASSERT_EQ(rs->RecordCount(), 1U);
        EXPECT_EQ(rs->Valor(0, 0).AsInt64(), i == 0 ? 11 : 13);
    }
}

} // namespace
} // namespace vorn
