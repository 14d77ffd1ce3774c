// The complement of an entry filled from the placeholders of its standard history: account descriptions,
// months of the entry date, pieces the user typed, and the stored complement of a saved entry; and the
// strategy's refresh. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// Checks how a typed complement is merged with a standard history: each placeholder yields one
// piece closed by "|", filled from an account description, a month of the entry date or what the
// user typed. The fixture writes accounts, histories and a January 2024 selection, and only then
// do the tests open the module through Modulo(). Three tests call FormatarComplementoHistorico
// directly, with typed, stored and unreadable data. The last one changes the selection period and
// the entries behind an open module and expects Refresh to bring both in.
class LctoCtbHistoricoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Account 11 is the debit side and 21 the credit side throughout. "Ação" has accented
        // letters so that the upper and lower case placeholders of history 4 are tested beyond
        // ASCII. Account 77 is left out on purpose, as the unknown account.
        for (const auto& [conta, classif, descr] :
             {std::tuple{11, "1.01", "Banco Ação"}, std::tuple{21, "2.01", "Fornecedores"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, NATURSALDO, "
                                  "CLASSIFCONTA, DESCRCONTA) VALUES (1, :c, 2, 1, :cl, :d)",
                                  {conta, classif, descr});
        // [NUMERO] has no value of its own, so its piece can only come from the user or the stored
        // entry. History 7 has a bracket that never closes, which must count as fixed text and add
        // no piece.
        const std::tuple<int, const char*> historicos[] = {
            {1, "Pagamento conforme nota"},
            {2, "Pago a [DICTEXTOCONTACRED] ref [NUMERO]"},
            {3, "[DICDATAMESANOANTERIOR] a [DICDATAMESANOATUAL]"},
            {4, "[dictextocontadeblower] [DICTEXTOCONTADEBUPPER] [DicTextoContaDeb]"},
            {5, "Pago a [DICTEXTOCONTACRED]"},
            {6, "De [DICTEXTOCONTADEB] para [DICTEXTOCONTACRED]"},
            {7, "Pago [DICTEXTOCONTACRED] e [resto"},
        };
        for (const auto& [codigo, descr] : historicos)
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES "
                                  "(:c, :d, 0)",
                                  {codigo, descr});
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 1, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 1, 31)));
    }

    // The fixture holds only a reference, not ownership. Call it after the selection is set,
    // because Abrir() runs here.
    TVornDMLctoCtb& Modulo() {
        auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
        dm.Abrir();
        return dm;
    }

    // The order of these members matters: the session takes its connection from the database, and
    // the scope and the reference depend on the session. Destruction runs in reverse, so the scope
    // ends before the session, and the session before the database.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(LctoCtbHistoricoTest, ComplementoPelosMarcadoresDoHistorico) {
    struct Caso {
        const char* nome;
        std::int64_t historico;
        std::int64_t contaDeb;
        const char* complemento;
        const char* esperado;
    };
    // Example with history 2 and "Outro|NF 9|": "Outro" does not contain "Fornecedores" and is
    // replaced, while "NF 9" belongs to [NUMERO] and stays. "fornecedores ltda" stays because the
    // comparison ignores case. With history 3, 15 January 2024 makes the previous month cross the
    // year, giving 12/2023.
    const Caso casos[] = {
        {"histórico sem marcadores mantém o texto digitado", 1, 11, "  NF 123", "  NF 123"},
        {"histórico desconhecido mantém o texto digitado", 999, 11, "abc|", "abc|"},
        {"lançamento novo sem complemento", 2, 11, "", "Fornecedores||"},
        {"peça que já contém a descrição fica", 2, 11, "fornecedores ltda|NF 9|", "fornecedores ltda|NF 9|"},
        {"peça sem a descrição é trocada", 2, 11, "Outro|NF 9|", "Fornecedores|NF 9|"},
        {"peça que falta recebe o valor", 2, 11, "|", "Fornecedores||"},
        {"meses da data do lançamento", 3, 11, "", "12/2023|01/2024|"},
        {"caixa da descrição e do marcador", 4, 11, "", "banco ação|BANCO AÇÃO|Banco Ação|"},
        {"texto fixo retirado do complemento", 5, 11, "PAGO A Fornecedores|", "Fornecedores|"},
        {"conta desconhecida fica vazia", 6, 77, "", "|Fornecedores|"},
        {"conta desconhecida mantém a peça digitada", 6, 77, "Caixa|x|", "Caixa|Fornecedores|"},
        {"colchete sem fechamento fica no texto fixo", 7, 11, "", "Fornecedores|"},
    };
    auto& estrategia = Modulo().ControleEventosLctoCtb();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The 21 is the credit account and the 0 is the entry key of a new entry, so no stored
        // complement takes part.
        EXPECT_EQ(estrategia.FormatarComplementoHistorico(c.historico, c.contaDeb, 21, 0, Data(2024, 1, 15),
                                                          c.complemento),
                  c.esperado);
    }
}

TEST_F(LctoCtbHistoricoTest, LancamentoGravadoSemComplementoUsaOGuardado) {
    // The stored first piece differs from the description of account 21, so the result shows
    // whether stored text goes through the same replacement as typed text.
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
        "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, COMPLHIST) VALUES (1, 500, "
        "1, :d, 11, 21, 10, 'LN', 'Antigo|NF 7|')",
        {Variant(Data(2024, 1, 15))});
    auto& estrategia = Modulo().ControleEventosLctoCtb();
    struct Caso {
        const char* nome;
        std::int64_t chave;
        const char* complemento;
        const char* esperado;
    };
    // A complement of blanks counts as empty: key 500 then starts from "Antigo|NF 7|", and only
    // "Antigo" is replaced. Once something is typed the stored text is not mixed in, so the second
    // piece ends up empty instead of "NF 7".
    const Caso casos[] = {
        {"gravado com complemento apagado", 500, " ", "Fornecedores|NF 7|"},
        {"gravado com complemento digitado", 500, "Fornecedores SA|", "Fornecedores SA||"},
        {"novo não procura o guardado", 0, "", "Fornecedores||"},
        {"chave sem lançamento", 501, "", "Fornecedores||"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(
            estrategia.FormatarComplementoHistorico(2, 11, 21, c.chave, Data(2024, 1, 15), c.complemento),
            c.esperado);
    }
}

TEST_F(LctoCtbHistoricoTest, FalhaAoLerAsContasChegaAoChamador) {
    // Opened before the table is renamed, so that the failure arises in the formatting call and
    // not while opening.
    auto& estrategia = Modulo().ControleEventosLctoCtb();
    con.ExecuteDirect("ALTER TABLE PLANOESPEC RENAME TO PLANOESPEC_FORA");
    // A failed read must not look like an unknown account, which would quietly keep "Outro" as the
    // piece.
    EXPECT_THROW(estrategia.FormatarComplementoHistorico(2, 11, 21, 0, Data(2024, 1, 15), "Outro|NF 9|"),
                 fw::EBancoDados);
    // A history without placeholders never reads the chart.
    EXPECT_EQ(estrategia.FormatarComplementoHistorico(1, 11, 21, 0, Data(2024, 1, 15), "NF 9"), "NF 9");
}

// A refresh reads the selection period again, and the difference panel follows it.
TEST_F(LctoCtbHistoricoTest, RefreshSegueONovoPeriodoDaSelecao) {
    // The financial year spans both months used below, so moving the selection to February stays
    // inside it.
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                      "UTILDIFERENCALCTOCTB) VALUES (1, '2024-01-01', '2024-12-31', '1')");
    // The period is held twice, as dates in the selection and as ISO text in the globals. Both are
    // written together so that they cannot disagree.
    const auto periodo = [&](Data inicio, Data fim) {
        sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(inicio));
        sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(fim));
        sessao.GetGlobais().Gravar("gDATALCTOCTB_MAIORIGUAL", inicio.ToISO());
        sessao.GetGlobais().Gravar("gDATALCTOCTB_MENORIGUAL", fim.ToISO());
    };
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    periodo(Data(2024, 1, 1), Data(2024, 1, 31));
    auto& dm = Modulo();
    dm.CheckDifSaldo();
    // The lambda below dereferences this pointer, so a null must end the test here.
    ASSERT_NE(dm.CDSDiferenca(), nullptr);
    // Gives "debit difference" for a day, or "-" when the panel has no row for it. The dataset is
    // fetched again on each call, so no reference is kept across a Refresh.
    const auto dia = [&](Data data) -> std::string {
        auto& dif = *dm.CDSDiferenca();
        if (!dif.Locate("DATASALDO", {Variant(data)})) return "-";
        return dif.FieldByName("VALORDEB").AsDecimal().Rescale(2).ToString() + " " +
               dif.FieldByName("DIFERENCA").AsDecimal().Rescale(2).ToString();
    };
    // The month number also becomes the entry key, 1 and 2, so the two dates must fall in
    // different months.
    const Data janeiro(2024, 1, 10);
    const Data fevereiro(2024, 2, 10);
    // Written elsewhere while the screen is open.
    for (const auto& data : {janeiro, fevereiro})
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, :k, 1, :d, 11, 50, 'LN')",
            {Variant(data.Mes()), Variant(data)});
    // The panel was loaded before the insert and does not see the new entry until a refresh.
    EXPECT_EQ(dia(janeiro), "-");

    // Same period, new data: January's entry has a debit of 50 and no credit, hence a difference
    // of 50. February's stays outside the selection.
    dm.Refresh();
    EXPECT_EQ(dm.GetDataInicialSelecao().GetData(), Data(2024, 1, 1));
    EXPECT_EQ(dia(janeiro), "50.00 50.00");
    EXPECT_EQ(dia(fevereiro), "-");

    // Now the period moves as well: the module's own dates must follow, January's row must leave
    // the panel and February's must enter.
    periodo(Data(2024, 2, 1), Data(2024, 2, 29));
    dm.Refresh();
    EXPECT_EQ(dm.GetDataInicialSelecao().GetData(), Data(2024, 2, 1));
    EXPECT_EQ(dm.GetDataFinalSelecao().GetData(), Data(2024, 2, 29));
    EXPECT_EQ(dia(janeiro), "-");
    EXPECT_EQ(dia(fevereiro), "50.00 50.00");
}

} // namespace
} // namespace vorn
