// The group statements over two periods on the hand-written three-company group of GrupoConsolidadoTeste.h
// and the statement plan of PlanoDREGrupoTeste.h. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entry_views/consolidation/VornDPGerarSaldoDREPlanoConsolidado_U.h"
#include "entry_views/consolidation/VornDPGrupoEmpConsultaDemonstracoes_U.h"
#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstConfig_U.h"
#include "entry_views/consolidation/tests/GrupoConsolidadoTeste.h"
#include "entry_views/consolidation/tests/PlanoDREGrupoTeste.h"
#include "framework/base/Erros.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/messages/Excecoes.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "tests/support/DocumentosLidos.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vorn::teste {
namespace {

using consulta_demonstracoes_grupo::TResultadoDemonstracoes;
using Parametros = std::vector<std::pair<std::string, std::string>>;

// Gives "-" for an absent value, so a missing figure and a zero never read alike. Campo below uses
// the same mark for a null field, which lets the document test compare the two texts directly.
std::string Texto(const std::optional<fw::Decimal>& v) {
    return v ? v->Normalized().ToString() : std::string("-");
}

// A line's value as shown, by its nature and balance.
TEST(ComSinalDemonstracaoTest, PelaNaturezaDaLinha) {
    struct Caso {
        int natureza;
        // The line's balance helps decide the sign, while valor is the figure that gets signed;
        // the two may differ, as when the balance is 0 and the value is 30.
        int saldo;
        int valor;
        const char* esperado;
    };
    // Among these rows only nature -1 with a balance other than zero keeps the value's sign: -100
    // stays -100. With a balance of zero the same nature turns -30 into 30. Natures 1, 0 and 2
    // turn the sign in each of their rows, whatever the balance, so 2 with balance 100 and value
    // -7 gives 7.
    const Caso casos[] = {
        {1, 100, 100, "-100"}, {1, -100, -100, "100"}, {1, 0, 30, "-30"},      {-1, -100, -100, "-100"},
        {-1, 100, 100, "100"}, {-1, 0, -30, "30"},     {0, -100, -100, "100"}, {2, 100, -7, "7"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(consulta_demonstracoes_grupo::ComSinalDemonstracao(c.natureza, fw::Decimal(c.saldo),
                                                                     fw::Decimal(c.valor))
                      .Normalized()
                      .ToString(),
                  c.esperado)
            << c.natureza << " " << c.saldo << " " << c.valor;
}

// Each print rule over a current and a previous period (an empty value is a period the line has no figure
// in).
TEST(RegraImpressaoTest, FicaEValores) {
    struct Caso {
        int imprimir;
        std::vector<std::optional<int>> valores;
        bool fica;
        // Both values after the rule, current before previous, with "-" for an empty one.
        const char* depois;
    };
    // Rules 3 to 6 judge each period alone, and the line stays if one period qualifies. Rule 3
    // turns -150/200 into 0/200 and keeps the line, but drops -150/0. Rule 5 is its mirror: -3/4
    // becomes -3/0. Under rules 4 and 6 the zero itself qualifies, so 0/-5 stays as 0/0 while
    // -1/-5 goes. Rule 7 keeps the line with both figures emptied; 0 and the unknown 8 drop it and
    // leave the values alone. An empty period stays empty and is not turned into zero.
    const Caso casos[] = {
        {1, {0, 0}, true, "0/0"},
        {2, {0, 0}, false, "0/0"},
        {2, {0, -5}, true, "0/-5"},
        {3, {-150, 200}, true, "0/200"},
        {3, {-150, 0}, false, "0/0"},
        {4, {0, -5}, true, "0/0"},
        {4, {-1, -5}, false, "0/0"},
        {5, {-3, 4}, true, "-3/0"},
        {5, {0, 4}, false, "0/0"},
        {6, {0, 4}, true, "0/0"},
        {6, {1, 4}, false, "0/0"},
        {7, {12, -3}, true, "-/-"},
        {0, {12, -3}, false, "12/-3"},
        {8, {12, -3}, false, "12/-3"},
        {3, {std::nullopt, 200}, true, "-/200"},
        {4, {std::nullopt, -1}, false, "-/0"},
    };
    for (const auto& c : casos) {
        // Built afresh for each case because AplicarRegraImpressao rewrites the vector in place.
        std::vector<std::optional<fw::Decimal>> valores;
        for (const auto& v : c.valores)
            valores.push_back(v ? std::optional(fw::Decimal(*v)) : std::nullopt);
        const bool fica = consulta_demonstracoes_grupo::AplicarRegraImpressao(c.imprimir, valores);
        EXPECT_EQ(fica, c.fica) << c.imprimir;
        // The values are compared for dropped lines too, so a rule's effect on the figures is
        // fixed even where the line is not shown.
        EXPECT_EQ(Texto(valores[0]) + "/" + Texto(valores[1]), c.depois) << c.imprimir;
    }
}

// Rodar runs one process with the default periods plus a test's own parameters, and Resultado and
// Campo read what it left behind. SaldoDRE gets the same figures by another way, from the
// statement process alone, to serve as the expected values.
class GrupoEmpConsultaDemonstracoesTest : public GrupoConsolidadoTeste {
protected:
    void SetUp() override {
        PlanoDREGrupo(con);
        // A second account on "3.01", so a group account sits under a second-level line.
        fw::ExecutarSQLDireto(con, "INSERT INTO GRUPOEMPCFGDEMONSTRACOES (CODIGOPLANOGRUPOEMP, "
                                   "CODIGOCONTAGRUPOEMP, CODIGODEMONSTRACAO, CONTADEMONSTRACAO) VALUES "
                                   "(1, 102, 7, 11)");
    }

    // Created on first use and then kept, so several runs within a test share one process and a
    // failing run can be checked for leftovers of the run before it. A process of another type
    // would make the reference cast throw std::bad_cast.
    fw::TnDMPowerParam& Processo() {
        if (!dm_) dm_ = fw::CriarDMNovo("TVornDPGrupoEmpConsultaDemonstracoes");
        return dynamic_cast<fw::TnDMPowerParam&>(*dm_);
    }
    // The first quarter of 2024 beside February; the error, empty when it went through.
    std::string Rodar(const Parametros& extras) {
        auto& p = Processo();
        // The process outlives a run, so the parameters of the last one are cleared first. The
        // extras go in after the defaults and replace them: an empty "pDataInicialAnterior" there
        // takes away the February start.
        p.LimparParamsINI();
        p.AplicarTextos({{"pGrupoEmpresarial", "1"},
                         {"pDataInicial", "01/01/2024"},
                         {"pDataFinal", "31/03/2024"},
                         {"pDataInicialAnterior", "01/02/2024"},
                         {"pDataFinalAnterior", "29/02/2024"}});
        p.AplicarTextos(extras);
        // Only fw::ENError becomes a returned text; another exception leaves Rodar and fails the
        // test.
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }
    // Key 0 is the whole group and the other keys are company codes. The map belongs to the
    // process in dm_, so it is fetched again after each run.
    TResultadoDemonstracoes& Resultado() {
        return Processo().GetObjeto<TResultadoDemonstracoes>(kObjLstPlanoDemonstracoes);
    }
    // Picks the value columns by their BCD type and keeps the field order, so comparisons with
    // this list check the order of the columns as well as their names.
    static std::vector<std::string> Colunas(fw::TnClientDataSet& ds) {
        std::vector<std::string> nomes;
        for (const auto& f : ds.Fields())
            if (f.Tipo() == fw::TipoCampo::BCD) nomes.push_back(f.Nome());
        return nomes;
    }
    // A row's field, "?" when the key has no row (origin, code).
    static std::string Campo(fw::TnClientDataSet& ds, int origem, std::int64_t codigo,
                             const std::string& campo) {
        // The scan moves the dataset's cursor: it stops on the row found, or at the end when the
        // answer is "?". A caller that is itself walking the dataset must allow for that. Origin
        // and code are matched together, since lines and group accounts are numbered separately.
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("Origem").AsInteger() == origem &&
                ds.FieldByName("CodigoConta").AsInt64() == codigo) {
                const auto& f = ds.FieldByName(campo);
                // Only BCD fields tell null ("-") from a figure; the others return their plain
                // text.
                if (f.Tipo() != fw::TipoCampo::BCD) return f.AsString();
                return f.IsNull() ? std::string("-") : f.AsDecimal().Normalized().ToString();
            }
        return "?";
    }
    // A line's balance from the statement process run alone for a period.
    std::string SaldoDRE(int chave, std::int64_t linha, const char* inicial, const char* final) {
        // A process of its own, so the parameters and results of the one under test stay
        // untouched. Detail by company is always on, as the members' keys are asked for as well as
        // the group's key 0.
        auto dm = fw::CriarDMNovo("TVornDPGerarSaldoDREPlanoConsolidado");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.LimparParamsINI();
        p.AplicarTextos({{"pGrupoEmpresarial", "1"},
                         {"pDataInicial", inicial},
                         {"pDataFinal", final},
                         {"pDetalharPorEmpresa", "1"}});
        p.Executar();
        auto& saldos = p.GetObjeto<consolidado_dre::TResultadoSaldoDRE>(kObjLstSaldoDRE);
        // A company with no dataset for the period reads "-", just like a null column in the
        // consultation, so the two sides compare equal.
        if (!saldos.contains(chave)) return "-";
        return Campo(*saldos.at(chave), consolidado_dre::kOrigemLinha, linha, "Saldo");
    }

    // Owns the process and with it the datasets the tests hold references to; it must live as long
    // as they are read.
    fw::PtrDM dm_;
};

// Each period's column holds the statement of that period, signed by the line's nature: a credit line keeps
// its balance's sign, a debit line shows it inverted. A member outside the group in a period has that
// period's column empty.
TEST_F(GrupoEmpConsultaDemonstracoesTest, PeriodosLadoALado) {
    ASSERT_EQ(Rodar({{"pDetalharPorEmpresa", "1"}}), "");
    std::vector<int> chaves;
    for (const auto& [k, ds] : Resultado())
        chaves.push_back(k);
    EXPECT_EQ(chaves, (std::vector<int>{0, 1, 2, 3}));
    auto& grupo = *Resultado().at(0);
    EXPECT_EQ(grupo.Nome(), "DataSetPlano");
    EXPECT_EQ(Resultado().at(2)->Nome(), "DataSetPlano2");
    EXPECT_EQ(grupo.FieldByName("SaldoPeriodo0").DisplayLabel(), "Período de 01/01/2024 a 31/03/2024");
    EXPECT_EQ(grupo.FieldByName("SaldoPeriodo1").DisplayLabel(), "Período de 01/02/2024 a 29/02/2024");
    struct Caso {
        std::int64_t linha;
        bool inverte; // a debit line
    };
    const Caso casos[] = {{10, false}, {11, false}, {20, true}, {40, false}, {30, true}};
    const auto comSinal = [](std::string saldo, bool inverte) {
        if (!inverte || saldo == "-") return saldo;
        return (fw::Decimal() - fw::Decimal::Parse(saldo)).Normalized().ToString();
    };
    // Three keys, five lines and two periods make 30 separate runs of the statement process. Key 2
    // has no February figures and is checked on its own below.
    for (const int chave : {0, 1, 3})
        for (const auto& c : casos) {
            auto& ds = *Resultado().at(chave);
            EXPECT_EQ(Campo(ds, 1, c.linha, "SaldoPeriodo0"),
                      comSinal(SaldoDRE(chave, c.linha, "01/01/2024", "31/03/2024"), c.inverte))
                << chave << " " << c.linha;
            EXPECT_EQ(Campo(ds, 1, c.linha, "SaldoPeriodo1"),
                      comSinal(SaldoDRE(chave, c.linha, "01/02/2024", "29/02/2024"), c.inverte))
                << chave << " " << c.linha;
        }
    // The figures of the whole quarter as the statement tests know them.
    EXPECT_EQ(Campo(grupo, 1, 20, "SaldoPeriodo0"), "-280");
    EXPECT_EQ(Campo(grupo, 1, 40, "SaldoPeriodo0"), "-50");
    EXPECT_EQ(Campo(grupo, 1, 30, "SaldoPeriodo0"), "-150");
    // Company 2 left at the end of January and came back in March.
    auto& beta = *Resultado().at(2);
    EXPECT_NE(Campo(beta, 1, 10, "SaldoPeriodo0"), "-");
    // The column must be null on each row, not zero, since a zero would read as a member of the
    // group without movement.
    for (beta.First(); !beta.Eof(); beta.Next())
        EXPECT_TRUE(beta.FieldByName("SaldoPeriodo1").IsNull())
            << beta.FieldByName("ClassifConta").AsString();
    // The browser's blocks and one document per key.
    const auto& publicados = fw::ResultadosPublicadosDo(Processo());
    // One block for the group and one for each of the three companies, in key order, so index 3 is
    // company 3.
    ASSERT_EQ(publicados.size(), 4u);
    EXPECT_EQ(publicados[0].caption, "Saldo Consolidado");
    EXPECT_EQ(publicados[3].caption, "Empresa 3 - Matriz");
    const auto* docs = fw::reports::DocumentosDoProcesso(Processo());
    // Asserted before use because the process may have no document list at all, in which case the
    // pointer is null.
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->size(), 4u);
}

// Rows and their look: the group accounts under their lines indented by the classification's length and five
// more, top-level lines bold, a line printed never (rule 0) missing, rule 3 keeping only positive figures.
TEST_F(GrupoEmpConsultaDemonstracoesTest, RegrasDeImpressaoERecuo) {
    fw::ExecutarSQLDireto(con, "UPDATE DRE SET IMPRIMIRCONTADRE = 0 WHERE CODIGODRE = 7 AND CONTADRE = 12");
    fw::ExecutarSQLDireto(con,
                          "UPDATE DRE SET IMPRIMIRCONTADRE = 3 WHERE CODIGODRE = 7 AND CONTADRE IN (10, 30)");
    ASSERT_EQ(Rodar({}), "");
    auto& ds = *Resultado().at(0);
    EXPECT_EQ(Campo(ds, 1, 12, "DescrConta"), "?") << "rule 0 is never shown";
    EXPECT_EQ(Campo(ds, 2, 201, "DescrConta"), "?") << "nor its accounts";
    EXPECT_EQ(Campo(ds, 1, 30, "DescrConta"), "?") << "a formula line below zero in both periods";
    const auto receita = SaldoDRE(0, 10, "01/01/2024", "31/03/2024");
    // Guards the comparison that follows: rule 3 would turn a negative figure into zero, and the
    // two sides would then differ for a reason unrelated to the layout. It also stops on "-", a
    // missing figure.
    ASSERT_FALSE(receita.starts_with("-")) << receita;
    EXPECT_EQ(Campo(ds, 1, 10, "SaldoPeriodo0"), receita);
    struct Caso {
        int origem;
        std::int64_t codigo;
        const char* descricao;
        const char* tipo;
        const char* estilo;
    };
    const Caso casos[] = {
        {1, 10, " Receitas", "S", "1"},           {2, 301, "          Receita Bruta", "A", "0"},
        {1, 11, "    Caixa Invertido", "A", "0"}, {2, 102, "             Créditos", "A", "0"},
        {1, 52, "       Um Nível", "A", "0"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Campo(ds, c.origem, c.codigo, "DescrConta"), c.descricao) << c.codigo;
        EXPECT_EQ(Campo(ds, c.origem, c.codigo, "TipoConta"), c.tipo) << c.codigo;
        EXPECT_EQ(Campo(ds, c.origem, c.codigo, "CampoStyle"), c.estilo) << c.codigo;
    }
    // Ordered by classification, then description.
    std::vector<std::string> classificacoes;
    for (ds.First(); !ds.Eof(); ds.Next())
        classificacoes.push_back(ds.FieldByName("ClassifConta").AsString());
    // Equal neighbours pass, so this checks the order of the classifications alone and not that of
    // the descriptions within one classification.
    EXPECT_TRUE(std::ranges::is_sorted(classificacoes));
    // These columns stay in the dataset, where Campo still reads them by name, and are only hidden
    // from display.
    for (const char* oculto : {"Origem", "Imprimir", "TipoSaldo", "CampoStyle"})
        EXPECT_FALSE(ds.FieldByName(oculto).Visible()) << oculto;
}

// The value columns by statement, periods and elimination choices: elimination columns on the group's dataset
// only, for the current period only, and never on a cash flow.
TEST_F(GrupoEmpConsultaDemonstracoesTest, ColunasPorDemonstracaoEPeriodos) {
    using Nomes = std::vector<std::string>;
    struct Caso {
        const char* nome;
        Parametros extras;
        Nomes grupo;
    };
    // Both dates are emptied together; leaving just one of them filled is an error, as
    // PeriodoAnteriorPelaMetadeEFalhas shows.
    const Parametros semAnterior{{"pDataInicialAnterior", ""}, {"pDataFinalAnterior", ""}};
    const auto com = [](Parametros a, const Parametros& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The digit at the end of a column is the period, 0 for the current and 1 for the previous.
    // Either elimination choice adds the debit, credit and adjusted columns to period 0, and with
    // two periods the previous one gains just SaldoAjustado1. The last case shows that columns go
    // by position and not by date: the same quarter twice still gives two.
    const Caso casos[] = {
        {"sem período anterior", semAnterior, {"SaldoPeriodo0"}},
        {"sem período anterior, com eliminações",
         com(semAnterior, {{"pExibirValoresEliminacao", "1"}}),
         {"SaldoPeriodo0", "ValoresEliminacaoD0", "ValoresEliminacaoC0", "SaldoAjustado0"}},
        {"dois períodos", {}, {"SaldoPeriodo0", "SaldoPeriodo1"}},
        {"dois períodos com ajustes",
         {{"pExibirLctoAjuste", "1"}},
         {"SaldoPeriodo0", "ValoresEliminacaoD0", "ValoresEliminacaoC0", "SaldoAjustado0", "SaldoPeriodo1",
          "SaldoAjustado1"}},
        {"DFCD com eliminações",
         {{"pTipoDemonstracao", "2"}, {"pExibirValoresEliminacao", "1"}},
         {"SaldoPeriodo0", "SaldoPeriodo1"}},
        {"o mesmo período duas vezes",
         {{"pDataInicialAnterior", "01/01/2024"}, {"pDataFinalAnterior", "31/03/2024"}},
         {"SaldoPeriodo0", "SaldoPeriodo1"}},
    };
    for (const auto& c : casos) {
        const auto erro = Rodar(com(c.extras, {{"pDetalharPorEmpresa", "1"}}));
        ASSERT_EQ(erro, "") << c.nome;
        EXPECT_EQ(Colunas(*Resultado().at(0)), c.grupo) << c.nome;
        // A member's expected columns are the group's without the elimination ones, so the six
        // columns of "dois períodos com ajustes" shrink to SaldoPeriodo0 and SaldoPeriodo1.
        Nomes membro;
        for (const auto& n : c.grupo)
            if (n.starts_with("SaldoPeriodo")) membro.push_back(n);
        EXPECT_EQ(Colunas(*Resultado().at(1)), membro) << c.nome;
    }
    // The cash flow's one line, fed by the asset, over both periods.
    ASSERT_EQ(Rodar({{"pTipoDemonstracao", "2"}}), "");
    EXPECT_EQ(Campo(*Resultado().at(0), 1, 10, "SaldoPeriodo0"), "-1770");
}

TEST_F(GrupoEmpConsultaDemonstracoesTest, PeriodoAnteriorPelaMetadeEFalhas) {
    struct Caso {
        const char* inicial;
        const char* final;
        const char* item;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "29/02/2024", "pDataInicialAnterior", "Informe uma data inicial válida!"},
        {"01/02/2024", "", "pDataFinalAnterior", "Informe uma data final válida!"},
    };
    // A good run first, so that the checks for empty results at the end prove that a failing run
    // clears what an earlier one left.
    ASSERT_EQ(Rodar({}), "");
    for (const auto& c : casos) {
        // Runs the process directly instead of through Rodar, which would reduce the exception to
        // its text and lose the parameter name that Item() gives.
        auto& p = Processo();
        p.LimparParamsINI();
        p.AplicarTextos({{"pGrupoEmpresarial", "1"},
                         {"pDataInicial", "01/01/2024"},
                         {"pDataFinal", "31/03/2024"},
                         {"pDataInicialAnterior", c.inicial},
                         {"pDataFinalAnterior", c.final}});
        try {
            p.Executar();
            // Reached only when the half-filled period was accepted.
            ADD_FAILURE() << c.item;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item);
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
    }
    // A group without members in the periods: the run fails, names the cause and publishes nothing.
    const auto erro = Rodar({{"pDataInicial", "01/01/2020"},
                             {"pDataFinal", "31/12/2020"},
                             {"pDataInicialAnterior", ""},
                             {"pDataFinalAnterior", ""}});
    // With a start position of 0, rfind can match only at the very beginning, so this tests the
    // prefix and leaves the cause after it open.
    EXPECT_EQ(erro.rfind("Encontrado Problema ao Executar a Consulta: Não foi possivel processar o saldo da "
                         "demonstração: ",
                         0),
              0u)
        << erro;
    EXPECT_TRUE(Processo().ControleMensagem().TemErro());
    EXPECT_TRUE(Resultado().empty());
    EXPECT_TRUE(fw::ResultadosPublicadosDo(Processo()).empty());
    const auto* docs = fw::reports::DocumentosDoProcesso(Processo());
    EXPECT_TRUE(docs == nullptr || docs->empty());
}

// The group DRE beside its previous period, read back from its PDF and its workbook: the group in the
// heading, both periods, the consultation's figures.
TEST_F(GrupoEmpConsultaDemonstracoesTest, DocumentoComPeriodoAnteriorLidoDeVolta) {
    ASSERT_EQ(Rodar({}), "");
    const auto* docs = fw::reports::DocumentosDoProcesso(Processo());
    ASSERT_NE(docs, nullptr);
    ASSERT_EQ(docs->size(), 1u);
    const auto& doc = docs->front();
    EXPECT_EQ(doc.colunas, (std::vector<std::string>{"Período de 01/01/2024 a 31/03/2024",
                                                     "Período de 01/02/2024 a 29/02/2024"}));
    auto& ds = *Resultado().at(0);
    // Asserted because the loop walks the document and the dataset in step, one row for each line.
    ASSERT_EQ(doc.linhas.size(), static_cast<std::size_t>(ds.RecordCount()));
    // Every figure of the document is the dataset's.
    ds.First();
    for (const auto& l : doc.linhas) {
        EXPECT_EQ(l.codigo, ds.FieldByName("CodigoConta").AsString());
        ASSERT_EQ(l.valores.size(), 2u);
        // Campo searches from the first row and stops on the row with this origin and code, which
        // is the one the loop stands on. The cursor therefore ends where it was and the Next()
        // below moves on correctly, as long as that pair is unique in the dataset.
        EXPECT_EQ(Texto(l.valores[0]), Campo(ds, ds.FieldByName("Origem").AsInteger(),
                                             ds.FieldByName("CodigoConta").AsInt64(), "SaldoPeriodo0"));
        ds.Next();
    }
    // One figure comes from each period, on different lines, so both value columns have to reach
    // the files.
    const auto atual = fw::Decimal::Parse(Campo(ds, 1, 20, "SaldoPeriodo0"));
    const auto anterior = fw::Decimal::Parse(Campo(ds, 1, 11, "SaldoPeriodo1"));
    // A zero could match unrelated cells and would prove nothing.
    ASSERT_FALSE(atual.IsZero());
    ASSERT_FALSE(anterior.IsZero());
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("demonstracoes-grupo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto gravar = [&](const char* nome, const std::string& bytes) {
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before its path goes to the reader. Binary mode keeps the bytes unchanged.
        std::ofstream(dir / nome, std::ios::binary) << bytes;
        return dir / nome;
    };
    std::string texto;
    // The pages are joined because the expected texts may stand on any of them.
    for (const auto& pagina : fw::teste::PaginasPDF(gravar("d.pdf", fw::reports::DocumentosParaPDF(*docs))))
        texto += pagina;
    const std::vector<std::string> esperados{
        "Grupo 1 - Grupo Um - Saldo Consolidado", "DRE do Grupo - Consolidada",
        "Período: 01/01/2024 a 31/03/2024",       "Período Anterior: 01/02/2024 a 29/02/2024",
        fw::reports::TextoValorDocumento(atual),  fw::reports::TextoValorDocumento(anterior)};
    for (const auto& esperado : esperados)
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    const auto celulas = fw::teste::CelulasXLSX(gravar("d.xlsx", fw::reports::DocumentosParaXLSX(*docs)));
    for (const auto& figura : {atual, anterior}) {
        bool achou = false;
        // Cells are compared as numbers, so 280 and 280.00 match; a cell that does not parse as a
        // number is passed over.
        for (const auto& [celula, valor] : celulas)
            if (const auto d = fw::Decimal::TryParseAny(valor); d && *d == figura) achou = true;
        EXPECT_TRUE(achou) << figura.ToString();
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace vorn::teste
