// The consolidated statements (DRE, DFCD) of a business group on the hand-written three-company group of
// GrupoConsolidadoTeste.h, with a statement plan of the group chart written here. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "entry_views/consolidation/VornDPGerarSaldoDREPlanoConsolidado_U.h"
#include "entry_views/consolidation/VornDPGerarSaldoPlanoConsolidado_U.h"
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizaContaTipoNormal_U.h"
#include "entry_views/consolidation/tests/GrupoConsolidadoTeste.h"
#include "entry_views/consolidation/tests/PlanoDREGrupoTeste.h"
#include "framework/base/Erros.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/reports/DocumentoDemonstracao.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vorn::teste {
namespace {

using consolidado_dre::TResultadoSaldoDRE;
using Parametros = std::vector<std::pair<std::string, std::string>>;

// What one balance row adds to a statement row, by the row's nature and balance kind.
TEST(ValoresContaTipoNormalTest, SinaisEEliminacoes) {
    // Natures are 1 for debit and -1 for credit. Balance kinds 1 to 5 pick opening, movement,
    // debits, credits and closing in that order, while 0 and 6 yield no balance but still let the
    // eliminations through.
    struct Caso {
        const char* nome;
        int natureza;
        int naturezaGrupo;
        int tipoSaldo;
        int ed;
        int ec;
        const char* esperado; // saldo/ed/ec/ajustado
    };
    // The balance changes sign when the row's nature differs from its group's. The adjusted
    // balance then adds debit minus credit eliminations, signed by the row's nature: 1000 + (100 -
    // 30) = 1070 for a debit row, 1000 - 70 = 930 for a credit one, and -1000 - 70 = -1070 for a
    // credit row over a debit group. Negative eliminations keep their own columns but count as
    // zero in the adjustment, so that case stays at 1000.
    const Caso casos[] = {
        {"devedora como o grupo", 1, 1, 5, 100, 30, "1000/100/30/1070"},
        {"credora como o grupo", -1, -1, 5, 100, 30, "1000/100/30/930"},
        {"credora sobre grupo devedor", -1, 1, 5, 100, 30, "-1000/100/30/-1070"},
        {"eliminações negativas", 1, 1, 5, -100, -30, "1000/-100/-30/1000"},
        {"tipo de saldo 0", 1, 1, 0, 100, 30, "0/100/30/70"},
        {"tipo de saldo 6", -1, -1, 6, 100, 30, "0/100/30/-70"},
        {"saldo anterior", 1, 1, 1, 0, 0, "1/0/0/1"},
        {"movimento", 1, 1, 2, 0, 0, "2/0/0/2"},
        {"débitos", 1, 1, 3, 0, 0, "3/0/0/3"},
        {"créditos", 1, 1, 4, 0, 0, "4/0/0/4"},
    };
    for (const auto& c : casos) {
        // Kinds 1 to 4 get a closing of 5, so the five figures are 1 to 5 and reading the wrong
        // field shows in the result. Kinds 0 and 6 get 1000, which must not reach their balance.
        const bool base = c.tipoSaldo == 5 || c.tipoSaldo == 0 || c.tipoSaldo == 6;
        const consolidado_dre::TSaldoContaGrupo saldo{.SaldoAnterior = fw::Decimal(1),
                                                      .Movimento = fw::Decimal(2),
                                                      .Debito = fw::Decimal(3),
                                                      .Credito = fw::Decimal(4),
                                                      .SaldoAtual = fw::Decimal(base ? 1000 : 5),
                                                      .ValorEliminacaoDebito = fw::Decimal(c.ed),
                                                      .ValorEliminacaoCredito = fw::Decimal(c.ec)};
        const consolidado_dre::TLinhaPlanoDRE linha{.TipoSaldo = c.tipoSaldo, .Natureza = c.natureza};
        const auto v = consolidado_dre::ValoresContaTipoNormal(linha, saldo, c.naturezaGrupo);
        const auto texto = [](const fw::Decimal& d) { return d.Normalized().ToString(); };
        EXPECT_EQ(texto(v.Saldo) + "/" + texto(v.ValorEliminacaoDebito) + "/" +
                      texto(v.ValorEliminacaoCredito) + "/" + texto(v.SaldoAjustado),
                  c.esperado)
            << c.nome;
    }
}

// Each test runs one process instance, possibly several times, and reads its result by key: 0 is
// the group, any other key a member's company code.
class GerarSaldoDREPlanoConsolidadoTest : public GrupoConsolidadoTeste {
protected:
    // The base fixture opens the session and connection as members, so con is ready here; the
    // statement plan is added on top of the group's data.
    void SetUp() override { PlanoDREGrupo(con); }

    // Created on first use and then kept, so later runs in a test also show what a run does with
    // the results of the one before.
    fw::TnDMPowerParam& Processo() {
        if (!dm_) dm_ = fw::CriarDMNovo("TVornDPGerarSaldoDREPlanoConsolidado");
        return dynamic_cast<fw::TnDMPowerParam&>(*dm_);
    }
    // A run by name, as callers drive it; the error, empty when it went through.
    std::string Rodar(const Parametros& extras) {
        // The parameters are cleared first because the instance is reused: without it a company
        // selection or statement type from an earlier run could carry over into this one.
        auto& p = Processo();
        p.LimparParamsINI();
        p.AplicarTextos(
            {{"pGrupoEmpresarial", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/03/2024"}});
        // Applied after the defaults so that a case can replace them, as the one with the 2020
        // dates does.
        p.AplicarTextos(extras);
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }
    // The reference points into the process's own result, so the next Rodar changes what it shows.
    TResultadoSaldoDRE& Saldos() { return Processo().GetObjeto<TResultadoSaldoDRE>(kObjLstSaldoDRE); }
    // The row (origin, code) of a key's statement: "saldo/ed/ec/ajustado".
    std::string Valores(int chave, int origem, std::int64_t codigo) {
        // A key without a statement throws here. The scan moves the dataset's cursor, so a caller
        // walking the same dataset has to position it again afterwards.
        auto& ds = *Saldos().at(chave);
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("Origem").AsInteger() == origem &&
                ds.FieldByName("CodigoConta").AsInt64() == codigo) {
                std::string texto;
                for (const char* campo :
                     {"Saldo", "ValorEliminacaoDebito", "ValorEliminacaoCredito", "SaldoAjustado"})
                    texto += (texto.empty() ? "" : "/") +
                             ds.FieldByName(campo).AsDecimal().Normalized().ToString();
                return texto;
            }
        // No figure reads as a lone dash, so a missing row fails the comparison visibly.
        return "-";
    }
    std::string Saldo(int chave, std::int64_t linha) {
        const auto v = Valores(chave, 1, linha);
        // The balance is the part before the first slash. The dash of a missing row has no slash
        // and comes back whole.
        return v.substr(0, v.find('/'));
    }

    // Being a member of the derived class, it is destroyed before the base's session and
    // connection.
    fw::PtrDM dm_;
};

TEST_F(GerarSaldoDREPlanoConsolidadoTest, LinhasDoGrupoEDasEmpresas) {
    ASSERT_EQ(Rodar({{"pDetalharPorEmpresa", "1"}, {"pExibirValoresEliminacao", "1"}}), "");
    auto& saldos = Saldos();
    std::vector<int> chaves;
    for (const auto& [k, ds] : saldos)
        chaves.push_back(k);
    // The keys are compared in the order the result iterates, so this also expects them ascending,
    // with the group first.
    EXPECT_EQ(chaves, (std::vector<int>{0, 1, 2, 3}));
    struct Caso {
        std::int64_t linha;
        const char* saldo;
        const char* porque;
    };
    const Caso casos[] = {
        {10, "230", "revenue 1.600 plus its child 3.01 of the same nature"},
        {11, "-1770", "the asset's movement on a credit line, negated"},
        {12, "0", "no balance kind: no value"},
        {20, "280", "expenses"},
        {30, "150", "formula"},
        {40, "-50", "result: 3 minus 4, after the roll-up"},
        {52, "50", "formula on the third level"},
        {51, "70", "its own 20 and the 50 below"},
        {50, "70", "every level below adds to it once"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Saldo(0, c.linha), c.saldo) << c.linha << " " << c.porque;
    // The account rows under their lines, right after them, and the group's figures its members' sum.
    EXPECT_EQ(Valores(0, 2, 301).substr(0, 4), "2000");
    auto& grupo = *saldos.at(0);
    // Valores left the cursor on the row it found, so the walk starts over. The account row's
    // "3.000" falls, as text, between its line's "3" and the child line "3.01".
    grupo.First();
    EXPECT_EQ(grupo.FieldByName("ClassifConta").AsString(), "3");
    grupo.Next();
    EXPECT_EQ(grupo.FieldByName("ClassifConta").AsString(), "3.000");
    EXPECT_EQ(grupo.FieldByName("CodigoConta").AsInt64(), 301);
    for (const std::int64_t linha : {10, 11, 20, 40}) {
        fw::Decimal membros;
        for (const int k : {1, 2, 3})
            membros += fw::Decimal::Parse(Saldo(k, linha));
        EXPECT_EQ(membros.Normalized().ToString(), Saldo(0, linha)) << linha;
    }
    // A line without a balance kind still carries the eliminations of its account, as the balances have them.
    auto ref = GerarSaldoPlanoConsolidadoPrivado({{"pGrupoEmpresarial", "1"},
                                                  {"pDataInicial", "01/01/2024"},
                                                  {"pDataFinal", "31/03/2024"},
                                                  {"pExibirValoresEliminacao", "1"}});
    // The dataset belongs to the process held by ref, which has to stay alive while b is read.
    auto& b = *SaldosPlanoConsolidado(*ref).at(0);
    // Achar leaves the cursor on the row, and the field reads below depend on that. An ungrouped
    // period has its rows dated at the end date.
    ASSERT_TRUE(Achar(b, 201, fw::Data(2024, 3, 31)));
    const auto ed = b.FieldByName("ValorEliminacaoDebito").AsDecimal();
    const auto ec = b.FieldByName("ValorEliminacaoCredito").AsDecimal();
    // Keeps the comparison below from passing on nothing but zeros.
    EXPECT_FALSE((ed + ec).IsZero());
    const fw::Decimal zero;
    // Worked out here independently of the engine: credit minus debit, with negative amounts
    // counted as zero. A debit elimination of 300 without a credit would give -300.
    const auto ajustado = (ec > zero ? ec : zero) - (ed > zero ? ed : zero);
    EXPECT_EQ(Valores(0, 1, 12), "0/" + ed.Normalized().ToString() + "/" + ec.Normalized().ToString() + "/" +
                                     ajustado.Normalized().ToString());
    // The browser's blocks: the group first, then each member.
    const auto& publicados = fw::ResultadosPublicadosDo(Processo());
    // One block for the group and one for each of the three members; the count is asserted because
    // the blocks are then read by index. The caption's "Matriz" is the establishment's name in the
    // test data, where the company itself is called "Alfa".
    ASSERT_EQ(publicados.size(), 4u);
    EXPECT_EQ(publicados[0].caption, "Saldo Consolidado");
    EXPECT_EQ(publicados[1].caption, "Empresa 1 - Matriz");
    EXPECT_EQ(Processo().Resultado("nClientDataSet").RecordCount(), grupo.RecordCount());
}

TEST_F(GerarSaldoDREPlanoConsolidadoTest, SelecaoTipoEFalhas) {
    struct Caso {
        const char* nome;
        Parametros extras;
        std::vector<int> chaves;
        const char* erro; // start of the error, empty when it went through
    };
    // Company 9 does not belong to the group, and no membership starts before 2024, so both
    // failing cases end up with no company to consolidate.
    const Caso casos[] = {
        {"sem detalhe: só o grupo", {}, {0}, ""},
        {"lista de empresas", {{"pDetalharPorEmpresa", "1"}, {"pCodigoEmpresa", "2;3"}}, {0, 2, 3}, ""},
        {"empresa fora do grupo",
         {{"pCodigoEmpresa", "9"}},
         {},
         "Não foi possivel processar o saldo da demonstração: "
         "O grupo de empresas selecionado não contêm nenhuma empresa"},
        {"grupo sem membros no período",
         {{"pDataInicial", "01/01/2020"}, {"pDataFinal", "31/12/2020"}},
         {},
         "Não foi possivel processar o saldo da demonstração: O grupo de empresas selecionado"},
    };
    for (const auto& c : casos) {
        const auto erro = Rodar(c.extras);
        // Only the start of the message is compared. For a case that should succeed that start is
        // empty, and it is the keys below that show the run went through.
        EXPECT_EQ(erro.substr(0, std::string(c.erro).size()), c.erro) << c.nome;
        std::vector<int> chaves;
        for (const auto& [k, ds] : Saldos())
            chaves.push_back(k);
        EXPECT_EQ(chaves, c.chaves) << c.nome;
        // A failure has to show in three places: the exception, an empty list of published blocks
        // and an error in the process's messages.
        if (*c.erro != 0) {
            EXPECT_TRUE(fw::ResultadosPublicadosDo(Processo()).empty()) << c.nome;
            EXPECT_TRUE(Processo().ControleMensagem().TemErro()) << c.nome;
        }
    }
    // A member's engine that fails names the member; nothing is published.
    fw::ExecutarSQLDireto(con, "INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (3, '2024-01-15')");
    // The option date falls inside the period. The message is nested, each level adding its
    // prefix: the statement process, then the consolidated balances, then the company that failed.
    const auto falhaMembro = Rodar({{"pDetalharPorEmpresa", "1"}});
    EXPECT_TRUE(
        falhaMembro.starts_with("Não foi possivel processar o saldo da demonstração: Não foi possivel gerar "
                                "o saldo consolidado: Empresa 3: Períodos Inválidos"))
        << falhaMembro;
    EXPECT_TRUE(Saldos().empty());
    EXPECT_TRUE(fw::ResultadosPublicadosDo(Processo()).empty());
    EXPECT_TRUE(Processo().ControleMensagem().TemErro());
    // Removed before the next runs, which cover the same members and dates.
    fw::ExecutarSQLDireto(con, "DELETE FROM OPCAOIFRS WHERE CODIGOEMPRESA = 3");
    // The cash flow loads its own plan: one line, fed by the asset.
    ASSERT_EQ(Rodar({{"pTipoDemonstracao", "2"}}), "");
    EXPECT_EQ(Saldos().at(0)->RecordCount(), 2);
    EXPECT_EQ(Saldo(0, 10), "1770");
    // A formula that fails names its line; nothing is published.
    fw::ExecutarSQLDireto(
        con, "UPDATE DRE SET FORMULACONTADRE = 'SALDOATUAL(' WHERE CODIGODRE = 7 AND CONTADRE = 30");
    const std::string esperado = "Não foi possivel processar o saldo da demonstração: Problema de sintaxe na "
                                 "fórmula! Conta DRE: 30 - 5   Fórmula\r\nErro: ";
    // With no extras the run goes back to the default statement, the one whose formula was just
    // broken by an unclosed parenthesis.
    const auto erro = Rodar({});
    EXPECT_EQ(erro.substr(0, esperado.size()), esperado) << erro;
    // The cash flow run had left a group statement in this same instance, so an empty result shows
    // that the failed run dropped it.
    EXPECT_TRUE(Saldos().empty());
}

// The documents of a run, one per key, with the group in the heading and the engine's figures.
TEST_F(GerarSaldoDREPlanoConsolidadoTest, DocumentosPorChave) {
    ASSERT_EQ(Rodar({{"pDetalharPorEmpresa", "1"}}), "");
    const auto* docs = fw::reports::DocumentosDoProcesso(Processo());
    // Asserted, as are the size and the run itself, because everything below dereferences the
    // list.
    ASSERT_NE(docs, nullptr);
    ASSERT_EQ(docs->size(), 4u);
    EXPECT_EQ((*docs)[0].nomeEmpresa, "Grupo 1 - Grupo Um - Saldo Consolidado");
    EXPECT_EQ((*docs)[0].titulo, "DRE do Grupo - Consolidada");
    bool achou = false;
    for (const auto& l : (*docs)[0].linhas)
        if (l.codigo == "40" && l.classificacao == "6") {
            achou = true;
            EXPECT_EQ(l.valores.at(0)->Normalized().ToString(), Saldo(0, 40));
            EXPECT_TRUE(l.negrito);
        }
    EXPECT_TRUE(achou);
    // Only the file signature is checked, which tells that a PDF was produced but not what is on
    // its pages.
    const auto pdf = fw::reports::DocumentosParaPDF(*docs);
    EXPECT_EQ(pdf.substr(0, 4), "%PDF");
}

} // namespace
} // namespace vorn::teste
