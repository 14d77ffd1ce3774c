// The date rules of a journal entry against every road that gives an entry a date, each case on a fresh
// database (SQLite and, with VORN_TEST_DB, PostgreSQL): the entry module as the command line and the web API
// post (an edit of the date), the two date-change processes and the layout import. A refusal names the field
// (or the process's parameter and the entry) and the reason, and writes nothing; an accepted date is
// written. A year closed by the year-end closing leaves its period in zeroing, which still takes entries;
// only a period set to closed refuses, on every road.

#include "entry_views/ledger_processes/tests/AmbienteRegrasLctoCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;
using teste_regras_lcto::AmbienteRegrasData;
using teste_regras_lcto::kDataGravadaRegras;

std::string Fmt(std::string_view texto, auto&&... args) {
    return fmt::format(fmt::runtime(texto), std::forward<decltype(args)>(args)...);
}

// How each road tells a refusal of `campo` with `texto`; a road that does not apply answers nothing.
enum class Caminho { Tela, AlterarData, AlterarDados, Importacao, Transferencia };

struct CaminhoRegrasData {
    Caminho caminho;
    const char* nome;
    // Why the road does not apply to the date rules; empty when it does.
    const char* naoSeAplica = "";
};

const CaminhoRegrasData kCaminhosRegrasData[] = {
    {Caminho::Tela, "entry module (command line, web API, browser)"},
    {Caminho::AlterarData, "TVornDPAlterarDataLctoCtb"},
    {Caminho::AlterarDados, "TVornDPAlterarDadosLCTOCTB, date"},
    {Caminho::Importacao, "layout import"},
    {Caminho::Transferencia, "TVornDPTransferirLctoCtbContaCtb",
     "moves accounts and establishments, never the date"},
};

struct RegraData {
    const char* nome;
    std::function<void(AmbienteRegrasData&)> preparar;
    Data nova;
    // Empty: every road takes the date.
    std::string campo;
    std::string texto;
    // Roads that answer otherwise, with their whole answer ("" takes the date).
    std::vector<std::pair<Caminho, std::string>> excecoes = {};
};

std::string RecusaEsperada(Caminho caminho, const RegraData& regra) {
    for (const auto& [c, resposta] : regra.excecoes)
        if (c == caminho) return resposta;
    if (regra.campo.empty()) return {};
    switch (caminho) {
    case Caminho::Tela:
        return regra.campo + ": " + regra.texto;
    case Caminho::AlterarData:
    case Caminho::AlterarDados:
        return "pNovaData: Lançamento 1 da empresa 1: " + regra.texto;
    case Caminho::Importacao:
        return "linha 1: " + regra.texto + " (campo " + regra.campo + ")";
    case Caminho::Transferencia:
        break;
    }
    return {};
}

TEST(RegrasDataLctoCtbCaminhosTest, CadaRegraDeDataEmCadaCaminho) {
    const auto nada = [](AmbienteRegrasData&) {};
    const std::string fechado = "Não são permitidos lançamentos/alterações em período já fechados.";
    const RegraData regras[] = {
        {"within every rule", nada, Data(2024, 3, 15)},
        {"after the fiscal year", nada, Data(2025, 1, 10), "DATALCTOCTB",
         Fmt(fw::msg::VornSDataLctoForaDoExercicio, "01/01/2024", "31/12/2024")},
        {"a period set to closed", [](AmbienteRegrasData& a) { a.AdotarIFRS(); }, Data(2024, 8, 10),
         "DATALCTOCTB", fechado},
        {"an entry of a closed period moved out of it",
         [](AmbienteRegrasData& a) {
             a.AdotarIFRS();
             a.con.ExecuteDirect(
                 "UPDATE STATUSEXERCSOCIALCTB SET SITUACAO = 3 WHERE CODIGOEMPRESA = 1 AND DATAINICIAL = "
                 "'2024-01-01'");
         },
         Data(2024, 9, 10),
         "DATALCTOCTB",
         fechado,
         // A new entry has no stored date.
         {{Caminho::Importacao, ""}}},
        {"a year the year-end closing left in zeroing", [](AmbienteRegrasData& a) { a.AdotarIFRS(); },
         Data(2024, 12, 30)},
        {"outside a limited user's window",
         [](AmbienteRegrasData& a) { a.LimitarUsuario(); },
         Data(2024, 4, 10),
         "DATALCTOCTB",
         Fmt(fw::msg::VornSDataLctoForaDoLimiteUsu, "01/03/2024", "31/03/2024"),
         // The older process checks the user's period on its parameters first.
         {{Caminho::AlterarData, "pNovaData: " + Fmt(fw::msg::VornSPeriodoForaDoLimiteUsu, "10/04/2024",
                                                     "10/04/2024", "01/03/2024", "31/03/2024")}}},
        {"outside the selected period",
         [](AmbienteRegrasData& a) { a.Selecionar(Data(2024, 3, 1), Data(2024, 3, 31)); }, Data(2024, 4, 10),
         "DATALCTOCTB", Fmt(fw::msg::VornSDataLctoForaSelecao, "01/03/2024", "31/03/2024")},
        {"outside the batch's period", [](AmbienteRegrasData& a) { a.PorNoLote(5); }, Data(2024, 3, 25),
         "DATALCTOCTB", Fmt(fw::msg::VornSDataLctoForaDoLimiteLote, "05/03/2024", "20/03/2024")},
        {"a closed batch",
         [](AmbienteRegrasData& a) { a.PorNoLote(6); },
         Data(2024, 3, 15),
         "CODIGOLOTECTB",
         std::string(fw::msg::VornSLoteFechadoNaoPermiteAlteracao),
         // An import may post to a closed batch.
         {{Caminho::Importacao, ""}}},
    };
    for (const auto& regra : regras) {
        for (const auto& caminho : kCaminhosRegrasData) {
            SCOPED_TRACE(fmt::format("{} / {} ({})", regra.nome, caminho.nome, fw::teste::NomeBancoTeste()));
            if (*caminho.naoSeAplica) continue;
            AmbienteRegrasData a;
            regra.preparar(a);
            const auto antes = a.Quantidade();
            std::string obtido;
            switch (caminho.caminho) {
            case Caminho::Tela:
                obtido = a.EditarNaTela(regra.nova);
                break;
            case Caminho::AlterarData:
                obtido = a.AlterarData(regra.nova);
                break;
            case Caminho::AlterarDados:
                obtido = a.AlterarDados(regra.nova);
                break;
            case Caminho::Importacao:
                obtido = a.Importar(regra.nova);
                break;
            case Caminho::Transferencia:
                break;
            }
            const auto esperado = RecusaEsperada(caminho.caminho, regra);
            EXPECT_EQ(obtido, esperado);
            const bool importacao = caminho.caminho == Caminho::Importacao;
            if (esperado.empty()) {
                // Taken: the entry moved, or the imported one is there.
                EXPECT_EQ(a.Quantidade(), antes + (importacao ? 1 : 0));
                EXPECT_EQ(a.DataGravada(), importacao ? kDataGravadaRegras : regra.nova);
            } else {
                // Refused: nothing written.
                EXPECT_EQ(a.Quantidade(), antes);
                EXPECT_EQ(a.DataGravada(), kDataGravadaRegras);
            }
        }
    }
}

} // namespace
} // namespace vorn
