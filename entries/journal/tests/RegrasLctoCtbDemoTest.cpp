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
#include "tests/support/EmpresaRegrasLctoTeste.h"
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
        fw::teste::GravarEmpresaRegrasLcto(con);
        con.ExecuteDirect(
            "UPDATE CFGEMPRESACTB SET UTILLOTE = '0', INFORMAORIGEMLCTOCTB = '0', UTILCENTROCUSTO = "
            "'0' WHERE CODIGOEMPRESA = 1");
        fw::teste::UsarLancadorRegrasLcto(sessao);
    }

    void FecharMarco() { fw::teste::FecharMarcoRegrasLcto(con); }

    void LimitarUsuarioAbril() { fw::teste::LimitarUsuarioAbrilRegrasLcto(sessao); }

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
