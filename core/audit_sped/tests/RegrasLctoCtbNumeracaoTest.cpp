// The rules of a stored entry against every road of the transaction numbering tools, the functional-currency
// run and the rural cash book's writer, each case on a fresh database (SQLite and, with VORN_TEST_DB,
// PostgreSQL). A refusal names the entry and the reason, and nothing of the run is written; a road to which a
// rule does not apply says why.

#include "core/audit_sped/VornDPTransCtbManu_U.h"
#include "core/rural_cash_book/GravacaoRateioLCDPR.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/EmpresaRegrasLctoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// Company 1 keeps its books in 2024 with cost centres; its limited users' window is March. Entries 1 and 2
// of establishment 1 lie on 10/03/2024, 100.00 from 11 to 12 without a transaction; entry 1 has a line of
// cost centre 101. Account 10 is synthetic; 11, 12 and 13 analytic, taking the day's buy rate of currency
// 47 (5.00 from 01/03/2024), which establishment 1 keeps as its functional currency.
struct AmbienteNumeracao {
    AmbienteNumeracao() {
        con.ExecuteDirect("DELETE FROM OPCAOMOEDAFUNCIONAL WHERE CODIGOEMPRESA = 1");
        fw::teste::GravarEmpresaRegrasLcto(con);
        con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILCENTROCUSTO = '1' WHERE CODIGOEMPRESA = 1");
        con.ExecuteDirect("UPDATE PLANOESPEC SET TIPOCOTACAO = CASE WHEN CONTACTB = 10 THEN 1 ELSE 2 END, "
                          "COTACAO = CASE WHEN CONTACTB = 10 THEN 1 ELSE 2 END WHERE CODIGOEMPRESA = 1");
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
        con.ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Venda', 0)");
        con.ExecuteDirect(
            "INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) SELECT 'CB', 'Livro "
            "caixa' WHERE NOT EXISTS (SELECT 1 FROM ORIGEMLCTOCTB WHERE CODIGOORIGLCTOCTB = 'CB')");
        con.ExecuteDirect("DELETE FROM COTACAO WHERE CODIGOMOEDA = 47");
        con.ExecuteDirect("DELETE FROM MOEDA WHERE CODIGOMOEDA = 47");
        con.ExecuteDirect("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (47, 'Dólar', 1)");
        con.ExecuteDirect("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO, VALORCOTACAOVENDA) "
                          "VALUES (47, '2024-03-01', 5, 5.1)");
        con.ExecuteDirect("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, "
                          "DATAINICIAL) VALUES (1, 1, 47, '2024-01-01')");
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, CODIGOORIGLCTOCTB, CODIGOUSUARIO) "
            "VALUES (1, 1, 1, '2024-03-10', 11, 12, 100, 'LN', 1, 'LC', 7), (1, 2, 1, '2024-03-10', 11, 12, "
            "100, 'LN', 1, 'LC', 7)");
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER) VALUES (1, 1, 101, 1, 11, '2024-03-10', 100)");
        // New entries draw their keys after these.
        con.AtualizarSequence(NomeSequenciaLctoCtb(1), 2);
        fw::teste::UsarLancadorRegrasLcto(sessao);
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        for (const char* pergunta : {"GerarTransCtbAutoConfirma", "LimparTransCtbConfirma",
                                     "RenumerarTransCtbConfirma", "RenumerarTransCtbSemTransacao"})
            d->Responder(pergunta, 0);
        sessao.SetDialogos(std::move(d));
    }

    void FecharMarco() { fw::teste::FecharMarcoRegrasLcto(con); }

    void LimitarUsuarioAbril() { fw::teste::LimitarUsuarioAbrilRegrasLcto(sessao); }

    void Numerar() {
        con.ExecuteDirect("UPDATE LCTOCTB SET TRANSCTB = CHAVELCTOCTB + 4 WHERE CODIGOEMPRESA = 1");
    }

    // Entry 2 is a detail of entry 1 in the rural cash book.
    void Detalhar() {
        con.ExecuteDirect("INSERT INTO LCTOCTBRELACLCDPR (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOEMPRESADET, "
                          "CHAVELCTOCTBDET) VALUES (1, 1, 1, 2)");
    }

    // Every stored value the roads write, to tell that a refusal wrote nothing.
    std::string Estado() {
        return fw::teste::ValoresDasConsultas(
            con, {"SELECT CHAVELCTOCTB, DATALCTOCTB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
                  "TRANSCTB, "
                  "CODIGOMOEDA, COTACAOMOEDA, VALORLCTOMOEDA FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY "
                  "CHAVELCTOCTB",
                  "SELECT CHAVELCTOCTB, VALORLCTOGERMOEDA FROM LCTOGER WHERE CODIGOEMPRESA = 1 ORDER BY "
                  "CHAVELCTOCTB",
                  "SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CODIGOEMPRESA = 1"});
    }

    // The process's refusal, or "" when it ran without an error.
    std::string RodarProcesso(const char* classe,
                              const std::vector<std::pair<std::string, std::string>>& textos) {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        try {
            p.AplicarTextos(textos);
            p.Executar();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        const auto& tree = p.ControleMensagem();
        return tree.TemErro() ? tree.ParaTexto() : std::string();
    }

    std::string Marco(const char* classe, std::vector<std::pair<std::string, std::string>> textos = {}) {
        textos.insert(
            textos.begin(),
            {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}});
        return RodarProcesso(classe, textos);
    }

    // The entries marked in the manual grouping (or the split of a transaction) and saved as one transaction.
    std::string AgruparManual(const char* classe,
                              const std::vector<std::pair<std::string, std::string>>& textos,
                              const std::vector<int>& chaves) {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<TVornDPTransCtbManu&>(*dm);
        try {
            p.AplicarTextos(textos);
            p.Executar();
            for (const int chave : chaves) {
                if (!p.Grade().Locate("ChaveLctoCtb", {Variant(static_cast<double>(chave))}))
                    return fmt::format("entry {} not listed", chave);
                p.OpcaoTransManual();
            }
            p.Gravar();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }

    std::string MoedaFuncional() {
        return RodarProcesso("TVornDPGerarMoedaFuncional", {{"pCodigoEmpresa", "1"},
                                                            {"pDataInicial", "01/03/2024"},
                                                            {"pDataFinal", "31/03/2024"},
                                                            {"pAlterarExistentes", "1"}});
    }

    // The rural cash book's writer, in a transaction of its own as its processes open one.
    std::string NoLivroCaixa(const std::function<void(GravacaoRateioLCDPR&)>& acao) {
        try {
            fw::Transacao transacao(con);
            GravacaoRateioLCDPR gravacao(sessao, "RegrasNumeracao");
            acao(gravacao);
            transacao.Confirmar();
        } catch (const fw::EnField& e) {
            return e.Campo() + ": " + e.what();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }

    // A typed movement (or an invoice) of one entry: the source written with the group.
    std::string LancarMovimento(std::int64_t debito, int estab) {
        return NoLivroCaixa([&](GravacaoRateioLCDPR& g) {
            g.Gravar({.empresa = 1,
                      .estab = estab,
                      .data = Data(2024, 3, 15),
                      .historico = Variant(1),
                      .principal = DetalheLctoLCDPR{.empresa = 1,
                                                    .estab = estab,
                                                    .contaDebito = debito,
                                                    .contaCredito = 12,
                                                    .valor = fw::Decimal::Parse("50.00"),
                                                    .origem = "CB"}});
        });
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

enum class RegraNumeracao { Aceito, PeriodoFechado, ContaSintetica, FilialInexistente, OutraEmpresa, Janela };

struct CaminhoNumeracao {
    const char* nome;
    // What the road's data needs before the run.
    std::function<void(AmbienteNumeracao&)> preparar;
    // The run with the synthetic account (10) or the establishment (77) a case asks for.
    std::function<std::string(AmbienteNumeracao&, std::int64_t conta, int estab)> rodar;
    // The entry a refusal names.
    int lancamento = 1;
    // Why a rule does not apply to the road.
    std::vector<std::pair<RegraNumeracao, const char*>> naoSeAplica = {};
    // What the road puts before the writer's refusal.
    std::string prefixo = {};
    // A new entry, refused by the entry module on the field of the typed record.
    bool novo = false;
};

std::string FmtNumeracao(std::string_view texto, auto&&... args) {
    return fmt::format(fmt::runtime(texto), std::forward<decltype(args)>(args)...);
}

TEST(RegrasLctoCtbNumeracaoTest, CadaRegraEmCadaCaminho) {
    const auto nada = [](AmbienteNumeracao&) {};
    const auto numerar = [](AmbienteNumeracao& a) { a.Numerar(); };
    const auto detalhar = [](AmbienteNumeracao& a) { a.Detalhar(); };
    const char* semConta = "sets no account";
    const char* semFilial = "sets no establishment";
    const CaminhoNumeracao caminhos[] = {
        {"TVornDPGerarTransCtbAuto",
         nada,
         [](AmbienteNumeracao& a, std::int64_t, int) { return a.Marco("TVornDPGerarTransCtbAuto"); },
         1,
         {{RegraNumeracao::ContaSintetica, semConta}, {RegraNumeracao::FilialInexistente, semFilial}}},
        {"TVornDPGerarTransCtbManu",
         nada,
         [](AmbienteNumeracao& a, std::int64_t, int) {
             return a.AgruparManual(
                 "TVornDPGerarTransCtbManu",
                 {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}},
                 {1, 2});
         },
         1,
         {{RegraNumeracao::ContaSintetica, semConta}, {RegraNumeracao::FilialInexistente, semFilial}}},
        {"TVornDPDividirTransCtbManu",
         [](AmbienteNumeracao& a) {
             a.con.ExecuteDirect("UPDATE LCTOCTB SET TRANSCTB = 5 WHERE CODIGOEMPRESA = 1");
         },
         [](AmbienteNumeracao& a, std::int64_t, int) {
             return a.AgruparManual("TVornDPDividirTransCtbManu",
                                    {{"pCodigoEmpresa", "1"}, {"pTransCtb", "5"}}, {1});
         },
         1,
         {{RegraNumeracao::ContaSintetica, semConta}, {RegraNumeracao::FilialInexistente, semFilial}}},
        {"TVornDPLimparTransCtb",
         numerar,
         [](AmbienteNumeracao& a, std::int64_t, int) { return a.Marco("TVornDPLimparTransCtb"); },
         1,
         {{RegraNumeracao::ContaSintetica, semConta}, {RegraNumeracao::FilialInexistente, semFilial}}},
        {"TVornDPRenumerarTransCtb",
         numerar,
         [](AmbienteNumeracao& a, std::int64_t, int) { return a.Marco("TVornDPRenumerarTransCtb"); },
         1,
         {{RegraNumeracao::ContaSintetica, semConta}, {RegraNumeracao::FilialInexistente, semFilial}}},
        {"TVornDPGerarMoedaFuncional",
         nada,
         [](AmbienteNumeracao& a, std::int64_t, int) { return a.MoedaFuncional(); },
         1,
         {{RegraNumeracao::ContaSintetica, semConta}, {RegraNumeracao::FilialInexistente, semFilial}},
         "Não foi possível salvar as alterações para moeda funcional! Mensagem original: "},
        {"LCDPR detail's accounts",
         nada,
         [](AmbienteNumeracao& a, std::int64_t conta, int) {
             return a.NoLivroCaixa(
                 [conta](GravacaoRateioLCDPR& g) { g.AtualizarDetalhe(1, 1, conta, 12, "000", 0); });
         },
         1,
         {{RegraNumeracao::FilialInexistente, semFilial}}},
        {"LCDPR details deleted",
         detalhar,
         [](AmbienteNumeracao& a, std::int64_t, int) {
             return a.NoLivroCaixa([](GravacaoRateioLCDPR& g) { g.ExcluirDetalhes(1, 1); });
         },
         2,
         {{RegraNumeracao::ContaSintetica, "deletes"}, {RegraNumeracao::FilialInexistente, "deletes"}}},
        {"LCDPR typed movement",
         nada,
         [](AmbienteNumeracao& a, std::int64_t conta, int estab) { return a.LancarMovimento(conta, estab); },
         0,
         {},
         {},
         true},
    };
    const std::string fechado = "Não são permitidos lançamentos/alterações em período já fechados.";
    const struct {
        RegraNumeracao regra;
        const char* nome;
        std::function<void(AmbienteNumeracao&)> preparar;
        std::int64_t conta = 13;
        int estab = 1;
        // The writer's reason; empty: written.
        std::string motivo = {};
        // The entry module's answer to a new entry: the field and why.
        std::string novo = {};
    } regras[] = {
        {RegraNumeracao::Aceito, "within every rule", nada},
        {RegraNumeracao::PeriodoFechado, "a closed period", [](AmbienteNumeracao& a) { a.FecharMarco(); }, 13,
         1, fechado, "DATALCTOCTB: " + fechado},
        {RegraNumeracao::ContaSintetica, "a synthetic account", nada, 10, 1,
         std::string(fw::msg::VornSTipoContaInvalidaDeb) + " (conta 10)",
         "CONTACTBDEB: " + std::string(fw::msg::VornSTipoContaInvalidaDeb)},
        {RegraNumeracao::FilialInexistente, "an establishment that does not exist", nada, 13, 77,
         "A filial 77 não existe na empresa 1.", "CODIGOESTAB: Filial não cadastrada."},
        {RegraNumeracao::OutraEmpresa, "another company",
         [](AmbienteNumeracao& a) { a.sessao.GetUsuario().empresas = {{2}}; }, 13, 1,
         fw::ESemAcessoEmpresa(1).what()},
        {RegraNumeracao::Janela, "a limited user outside the window",
         [](AmbienteNumeracao& a) { a.LimitarUsuarioAbril(); }, 13, 1,
         FmtNumeracao(fw::msg::VornSDataLctoForaDoLimiteUsu, "01/04/2024", "30/04/2024"),
         "DATALCTOCTB: " + FmtNumeracao(fw::msg::VornSDataLctoForaDoLimiteUsu, "01/04/2024", "30/04/2024")},
    };
    for (const auto& caminho : caminhos) {
        for (const auto& regra : regras) {
            SCOPED_TRACE(fmt::format("{} / {} ({})", caminho.nome, regra.nome, fw::teste::NomeBancoTeste()));
            const auto fora = std::find_if(caminho.naoSeAplica.begin(), caminho.naoSeAplica.end(),
                                           [&regra](const auto& n) { return n.first == regra.regra; });
            if (fora != caminho.naoSeAplica.end()) continue;
            AmbienteNumeracao a;
            caminho.preparar(a);
            regra.preparar(a);
            const auto antes = a.Estado();
            const auto obtido = caminho.rodar(a, regra.conta, regra.estab);
            std::string esperado;
            if (regra.regra == RegraNumeracao::OutraEmpresa)
                esperado = regra.motivo;
            else if (caminho.novo)
                esperado = regra.novo;
            else if (!regra.motivo.empty())
                esperado = caminho.prefixo + fmt::format("Lançamento {} da empresa 1: ", caminho.lancamento) +
                           regra.motivo;
            EXPECT_EQ(obtido, esperado);
            if (esperado.empty())
                EXPECT_NE(a.Estado(), antes);
            else
                EXPECT_EQ(a.Estado(), antes);
        }
    }
}

} // namespace
} // namespace vorn
