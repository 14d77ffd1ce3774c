// The lot register and its entries-and-totals screen over a real database (SQLite and, with VORN_TEST_DB,
// PostgreSQL): the rules of a lot, the totals, and deleting a lot with its entries through the journal-entry
// delete service, all of it or nothing, with the stored balances equal to a rebuild afterwards.

#include "core/entry_utilities/registers/MensagensLoteCtb.h"
#include "core/entry_utilities/registers/VornDMLoteCtb_U.h"
#include "core/entry_utilities/registers/VornDPLoteCtbLctos_U.h"
#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using SaldosLoteCtbTest = std::map<std::string, std::pair<Decimal, Decimal>>;

// Tests the lot register and its entries-and-totals screen on a seeded database, from the rules
// checked on save to the deletion of a lot with hundreds of entries. Lots, entries and their lines
// are inserted by direct SQL, which bypasses the register, and the modules are then run with the
// company chosen through the session's selection. Deletion is judged on the whole state: lots,
// entries, their lines, the log of deleted entries and the stored balances, which are compared
// with balances recomputed from the entries. Failures are provoked by a trigger or by bank
// reconciliation rows and must leave that state as it was.
class LoteCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Company 1 has no accounting configuration; 2 does not use lots; 3 uses them and records origins.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILLOTE, "
            "INFORMAORIGEMLCTOCTB) VALUES (2, '2024-01-01', '2024-12-31', '0', '0'), "
            "(3, '2024-01-01', '2024-12-31', '1', '1')");
        auto& selecao = sessao.Selecao();
        // The selection covers March 2024, and the helpers below date their entries 2024-03-10,
        // inside that range.
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The session takes ownership of the dialogs; the raw pointer stays for queuing answers.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
    }

    // Lots inserted here run from 1 to 31 March 2024 with status 0. Leaving out origem stores a
    // null origin, which matters because the date rule distinguishes lots with an origin from
    // those without.
    void InserirLote(int empresa, int lote, const char* valor = "100.00", const char* origem = nullptr) {
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DESCRLOTECTB, DATAINICIALLOTECTB, "
            "DATAFINALLOTECTB, VALORLOTECTB, SITUACAOLOTECTB, CODIGOORIGLCTOCTB) VALUES (:e, :l, "
            ":d, '2024-03-01', '2024-03-31', :v, '0', :o)",
            {empresa, lote, fmt::format("Lote {}", lote), Decimal::Parse(valor),
             origem ? Variant(origem) : Variant()});
    }
    // By default the entry debits account 10 and credits 20. Passing nullopt for an account gives
    // a one-sided entry, and for the lot an entry that belongs to none. Nothing here writes
    // SALDOCTB, yet the deletion test compares it right after these inserts, so that test relies
    // on the prepared database keeping the balances as entries go in.
    void InserirLcto(int empresa, std::int64_t chave, std::optional<int> lote, const char* valor,
                     std::optional<std::int64_t> deb = 10, std::optional<std::int64_t> cred = 20) {
        // An empty account becomes a null value; a present one is widened to long long before it
        // is bound.
        const auto opcional = [](const auto& v) {
            return v ? Variant(static_cast<long long>(*v)) : Variant();
        };
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, CODIGOLOTECTB, TIPOLANCAMENTO, LCTOCONCILDEB, LCTOCONCILCRED, "
            "COMPLHIST) VALUES (:e, :k, 1, '2024-03-10', :d, :c, :v, :l, 'LN', '0', '0', :h)",
            {empresa, static_cast<long long>(chave), opcional(deb), opcional(cred), Decimal::Parse(valor),
             lote ? Variant(*lote) : Variant(), fmt::format("Documento {}", chave)});
    }
    // A cost-centre line and an activity line of the entry.
    void InserirLinhas(int empresa, std::int64_t chave) {
        // Both lines take the same company and key, so they hang on one entry and should disappear
        // together with it.
        const fw::Valores v{empresa, static_cast<long long>(chave)};
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (:e, :k, 1, 101, 10, "
            "'2024-03-10', 1, 1)",
            v);
        con.ExecuteDirect(
            "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (:e, :k, 10, 5, 1, "
            "'2024-03-10', 1, 1)",
            v);
    }
    // Without a condition the whole table is counted, across companies.
    std::int64_t Contar(const std::string& tabela, const std::string& condicao = "1 = 1") {
        return sessao.SQL().PegarQtdRegistro(tabela, condicao);
    }

    // The company is put in the selection before the module is created and opened, so it is in
    // place when the lots are read. The caller must hold the returned handle while it uses the
    // reference given by Dados.
    fw::PtrDM AbrirLotes(int empresa) {
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(empresa));
        auto dm = fw::CriarDMNovo("TVornDMLoteCtb");
        dynamic_cast<TVornDMLoteCtb&>(*dm).Abrir();
        return dm;
    }
    static fw::TnClientDataSet& Dados(fw::PtrDM& dm) { return dynamic_cast<TVornDMLoteCtb&>(*dm).CDS(); }
    // Leaves the data set on the lot it finds, and callers depend on that because Edit and Delete
    // act on the current row. When it returns false the data set stands at its end.
    static bool Localizar(fw::TnClientDataSet& ds, int lote) {
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("CODIGOLOTECTB").AsInteger() == lote) return true;
        return false;
    }

    // The stored daily balances, and what a rebuild from the entries gives.
    SaldosLoteCtbTest Guardados() {
        // The map key joins company, branch, account, day and entry type, as in "1 1 10 2024-03-10
        // LN"; the value is the pair of debit and credit. Reconstruidos builds the same key, so
        // the two maps can be compared directly.
        SaldosLoteCtbTest saldos;
        const auto rs = fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, "
                                             "TIPOLANCAMENTO, VALORDEB, VALORCRED FROM SALDOCTB");
        for (const auto& r : rs->Linhas())
            saldos[fmt::format("{} {} {} {} {}", r[0].AsInt64(), r[1].AsInt64(), r[2].AsInt64(),
                               r[3].AsData().ToISO(), r[4].AsString())] = {r[5].AsDecimal(),
                                                                           r[6].AsDecimal()};
        return saldos;
    }
    SaldosLoteCtbTest Reconstruidos() {
        SaldosLoteCtbTest saldos;
        const auto rs = fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, "
                                             "DATALCTOCTB, TIPOLANCAMENTO, VALORLCTOCTB FROM LCTOCTB");
        // Each entry is visited twice, once per side. One of 12.34 from account 11 to 21 adds
        // 12.34 to the debit of 11 and 12.34 to the credit of 21.
        for (const auto& r : rs->Linhas())
            for (const bool debito : {true, false}) {
                const auto& conta = r[debito ? 2 : 3];
                // A one-sided entry has no account on this side and adds nothing to it.
                if (conta.IsNull()) continue;
                auto& s = saldos[fmt::format("{} {} {} {} {}", r[0].AsInt64(), r[1].AsInt64(),
                                             conta.AsInt64(), r[4].AsData().ToISO(), r[5].AsString())];
                (debito ? s.first : s.second) += r[6].AsDecimal();
            }
        // Pairs with both sums at zero are dropped from the rebuilt side only. Guardados is not
        // filtered, so a stored balance row left behind with two zeros would make the comparison
        // fail.
        std::erase_if(saldos,
                      [](const auto& s) { return s.second.first.IsZero() && s.second.second.IsZero(); });
        return saldos;
    }

    // Construction follows this order: the session connects to the prepared database, then the
    // scope and con refer to the session. Reordering the members would use a session not yet
    // built.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

// ---- Rules ----

TEST_F(LoteCtbTest, RulesOfALot) {
    // The saved lots cover three combinations: 7 has an origin and an entry, 8 an origin without
    // entries, and 9 an entry without an origin. Only the first makes a change of dates fail.
    InserirLote(3, 7, "100.00", "LC");
    InserirLcto(3, 70, 7, "10.00");
    InserirLote(3, 8, "100.00", "LC");
    InserirLote(1, 9);
    InserirLcto(1, 90, 9, "10.00");
    struct Caso {
        const char* nome;
        int empresa;
        // A lot already saved, changed; otherwise a new one.
        std::optional<int> existente;
        // Fields set on top of the defaults of a new lot, or on the saved lot being edited. An
        // empty map saves the defaults as they are.
        std::map<std::string, Variant> valores;
        // Expected: the field the error names ("" for an error of no field), or nothing when it saves.
        std::optional<std::string> campo;
        // It is enough for the error to contain this text; it need not be equal to it.
        std::string mensagem;
    };
    const Data marco1(2024, 3, 1), marco31(2024, 3, 31), fevereiro(2024, 2, 28);
    // The code cases mark the accepted range from its edges: 0 and 1000000000 are refused,
    // 999999999 is saved. The date cases do the same for the final date: the day of the initial
    // date passes, an earlier one does not.
    const std::vector<Caso> casos{
        {"code 0", 1, {}, {{"CODIGOLOTECTB", Variant(0)}}, "CODIGOLOTECTB", "Código do lote inválido!"},
        {"code 1,000,000,000",
         1,
         {},
         {{"CODIGOLOTECTB", Variant(1000000000)}},
         "CODIGOLOTECTB",
         "Código do lote inválido!"},
        {"highest code", 1, {}, {{"CODIGOLOTECTB", Variant(999999999)}}, {}, ""},
        {"final date before initial",
         1,
         {},
         {{"DATAFINALLOTECTB", Variant(fevereiro)}},
         "DATAFINALLOTECTB",
         std::string(msg::VornSValidarDataLote)},
        {"one-day lot", 1, {}, {{"DATAFINALLOTECTB", Variant(marco1)}}, {}, ""},
        {"company without a configuration row uses lots", 1, {}, {}, {}, ""},
        {"company with UTILLOTE 0", 2, {}, {}, "CODIGOLOTECTB", std::string(msg::VornSEmpresaNaoUsaLote)},
        {"company using lots", 3, {}, {}, {}, ""},
        {"dates changed on a lot with origin and entries",
         3,
         7,
         {{"DATAINICIALLOTECTB", Variant(fevereiro)}},
         "",
         std::string(msg::VornSLotesComLctoNaoAlterar)},
        {"final date changed on a lot with origin and entries",
         3,
         7,
         {{"DATAFINALLOTECTB", Variant(Data(2024, 4, 30))}},
         "",
         std::string(msg::VornSLotesComLctoNaoAlterar)},
        {"description changed on a lot with origin and entries",
         3,
         7,
         {{"DESCRLOTECTB", Variant("Março revisto")}},
         {},
         ""},
        {"dates changed on a lot with origin and no entries",
         3,
         8,
         {{"DATAINICIALLOTECTB", Variant(fevereiro)}},
         {},
         ""},
        // Without an origin the screen's rule locks the dates, not the save.
        {"dates changed on a lot with entries and no origin",
         1,
         9,
         {{"DATAINICIALLOTECTB", Variant(fevereiro)}},
         {},
         ""},
    };
    // Incremented before use, so new lots start at 101 and stay clear of the seeded 7, 8 and 9.
    int proximo = 100;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case gets its own module, so a row left pending by a refusal does not reach the
        // next one.
        auto dm = AbrirLotes(caso.empresa);
        auto& lote = dynamic_cast<TVornDMLoteCtb&>(*dm);
        auto& ds = lote.CDS();
        std::optional<std::string> campo;
        std::string mensagem;
        try {
            lote.SetImportacao(true);
            if (caso.existente) {
                ASSERT_TRUE(Localizar(ds, *caso.existente));
                ds.Edit();
            } else {
                ds.Append();
                ds.FieldByName("CODIGOLOTECTB").SetValue(Variant(++proximo));
                ds.FieldByName("DESCRLOTECTB").SetValue(Variant("Documentos de março"));
                ds.FieldByName("DATAINICIALLOTECTB").SetValue(Variant(marco1));
                ds.FieldByName("DATAFINALLOTECTB").SetValue(Variant(marco31));
                ds.FieldByName("VALORLOTECTB").SetValue(Variant(Decimal::Parse("1500.00")));
                ds.FieldByName("SITUACAOLOTECTB").SetValue(Variant("0"));
            }
            // Applied last so that the case wins over the defaults: in "code 0" the number just
            // assigned is replaced by 0.
            for (const auto& [nome, valor] : caso.valores)
                ds.FieldByName(nome).SetValue(valor);
            lote.Salvar();
        } catch (const fw::EnField& e) {
            campo = e.Campo();
            mensagem = e.what();
        } catch (const std::exception& e) {
            // An error that names no field is recorded as an empty string, which is different from
            // the empty optional that stands for a successful save.
            campo = "";
            mensagem = e.what();
        }
        EXPECT_EQ(campo, caso.campo) << mensagem;
        if (caso.campo) {
            EXPECT_NE(mensagem.find(caso.mensagem), std::string::npos) << mensagem;
        }
    }
    // The refused changes left the lot as it was.
    EXPECT_EQ(sessao.SQL()
                  .PegarValorCampo("LOTECTB", "DATAINICIALLOTECTB", "CODIGOEMPRESA = 3 AND CODIGOLOTECTB = 7")
                  .AsData(),
              Data(2024, 3, 1));
    // Company 2 does not use lots, so its refused lot must not have reached the table.
    EXPECT_EQ(Contar("LOTECTB", "CODIGOEMPRESA = 2"), 0);
}

// What the web screen needs to lock the dates and the origin.
TEST_F(LoteCtbTest, WebSettingsOfTheCurrentLot) {
    InserirLote(3, 7, "100.00", "LC");
    InserirLcto(3, 70, 7, "10.00");
    InserirLote(3, 8);
    InserirLote(1, 9);
    struct Caso {
        int empresa, lote;
        bool informaOrigem, temLancamentos;
    };
    // Lot 8 has no origin and no entries in a company that records origins, so the origin is
    // reported as open. Lot 7 has both an origin and an entry and gets the opposite answers. Lot 9
    // belongs to a company without a configuration row, so its origin is closed although the lot
    // is empty.
    for (const auto& c : {Caso{3, 7, false, true}, Caso{3, 8, true, false}, Caso{1, 9, false, false}}) {
        SCOPED_TRACE(c.lote);
        auto dm = AbrirLotes(c.empresa);
        ASSERT_TRUE(Localizar(Dados(dm), c.lote));
        const auto json = dynamic_cast<TVornDMLoteCtb&>(*dm).PegarJsonConfigExtra();
        EXPECT_EQ(json.at("InformaOrigem").get<bool>(), c.informaOrigem);
        EXPECT_EQ(json.at("TemLoteLancamentos").get<bool>(), c.temLancamentos);
    }
}

// ---- Totals ----

TEST_F(LoteCtbTest, TotalsPanel) {
    struct Caso {
        const char* nome;
        const char* declarado;
        std::map<std::string, std::string> esperado;
        std::string estiloDiferenca, estiloTotal;
    };
    // Entry 1 has both accounts (60.00), entry 2 only a debit (50.00), entry 3 belongs to another lot.
    InserirLcto(1, 1, 5, "60.00");
    InserirLcto(1, 2, 5, "50.00", 10, std::nullopt);
    InserirLcto(1, 3, 6, "999.00");
    // Values that do not depend on the declared total. Both entries of lot 5 have a debit, 60.00 +
    // 50.00 = 110.00, but only the first has a credit, 60.00, which leaves a difference of 50.00.
    // The total of the entries equals the debit side here.
    const std::map<std::string, std::string> comuns{
        {"pQuantidadeLcto", "2"},   {"pQuantidadeLctoDEB", "2"}, {"pQuantidadeLctoCRED", "1"},
        {"pSomaLctoDEB", "110,00"}, {"pSomaLctoCRED", "60,00"},  {"pDiferenca", "50,00"},
        {"pTotalLcto", "110,00"},
    };
    // The total difference is the declared value minus the entries' total: 100.00 - 110.00 shows
    // as "(10,00)" and 1110.00 - 110.00 as "1.000,00". A difference of either sign is styled red
    // and zero gets no style. The debit and credit difference stays at 50.00, so it is red in all
    // three cases.
    const std::vector<Caso> casos{
        {"declared total matches",
         "110.00",
         {{"pTotalLote", "110,00"}, {"pTotalDiferenca", "0,00"}},
         "vermelho",
         ""},
        {"declared total 10.00 short",
         "100.00",
         {{"pTotalLote", "100,00"}, {"pTotalDiferenca", "(10,00)"}},
         "vermelho",
         "vermelho"},
        {"declared total above",
         "1110.00",
         {{"pTotalLote", "1.110,00"}, {"pTotalDiferenca", "1.000,00"}},
         "vermelho",
         "vermelho"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto dm = fw::CriarDMNovo("TVornDPLoteCtbLctos");
        auto& lote = dynamic_cast<TVornDPLoteCtbLctos&>(*dm);
        // The lot's data is handed over before Executar, which lists the entries and fills the
        // totals from it.
        lote.SetCodigoEmpresa(1);
        lote.SetCodigoLoteCtb(5);
        lote.SetValorLoctbCtb(Decimal::Parse(caso.declarado));
        lote.SetDescrLoteCtb("Março");
        lote.Executar();
        EXPECT_EQ(lote.Param("pLote").GetAsString(), "Março");
        auto esperado = comuns;
        // insert does not replace existing keys, which is harmless here because the case's aliases
        // are not among the common ones.
        esperado.insert(caso.esperado.begin(), caso.esperado.end());
        for (const auto& [alias, texto] : esperado)
            EXPECT_EQ(lote.Param(alias).GetAsString(), texto) << alias;
        EXPECT_EQ(lote.Param("pDiferenca").Estilo(), caso.estiloDiferenca);
        EXPECT_EQ(lote.Param("pTotalDiferenca").Estilo(), caso.estiloTotal);
        // Two rows, since entry 3 belongs to lot 6 and must be left out.
        EXPECT_EQ(lote.Resultado("nClientDataSet").RecordCount(), 2);
    }
    // Opened from the menu, without a lot: nothing listed, every count and sum zero.
    auto dm = fw::CriarDMNovo("TVornDPLoteCtbLctos");
    auto& semLote = dynamic_cast<TVornDPLoteCtbLctos&>(*dm);
    // No lot was set on this instance, yet running it must give formatted zeros rather than fail.
    semLote.Executar();
    EXPECT_EQ(semLote.Resultado("nClientDataSet").RecordCount(), 0);
    for (const auto& [alias, texto] : std::map<std::string, std::string>{
             {"pQuantidadeLcto", "0"}, {"pSomaLctoDEB", "0,00"}, {"pTotalDiferenca", "0,00"}})
        EXPECT_EQ(semLote.Param(alias).GetAsString(), texto) << alias;
    EXPECT_EQ(semLote.Param("pTotalDiferenca").Estilo(), "");
}

// The list shows the history text, and an entry opened from it and deleted there leaves the totals.
TEST_F(LoteCtbTest, EntryOpenedFromTheList) {
    // SetUp emptied the configuration table and gave company 1 no row, so this test adds one that
    // uses lots.
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILLOTE) "
                      "VALUES (1, '2024-01-01', '2024-12-31', '1')");
    InserirLcto(1, 1, 5, "60.00");
    InserirLcto(1, 2, 5, "50.00");
    auto dm = fw::CriarDMNovo("TVornDPLoteCtbLctos");
    auto& lote = dynamic_cast<TVornDPLoteCtbLctos&>(*dm);
    lote.SetCodigoEmpresa(1);
    lote.SetCodigoLoteCtb(5);
    lote.Executar();
    auto& lctos = lote.Resultado("nClientDataSet");
    ASSERT_EQ(lctos.RecordCount(), 2);
    EXPECT_NE(lctos.FieldByName("HISTORICO").AsString().find("Documento 1"), std::string::npos);
    const auto classe = fw::PegarNomeClasseLctoCtb(true);
    std::vector<std::int64_t> vistos;
    // The script stands in for the user while the entry is open in its modal form, and it runs
    // inside AbrirLctoCtbAtual further down. It captures by reference, so the locals it uses must
    // outlive that call.
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) {
        // A failed ASSERT here leaves the lambda, not the test. The check on vistos after the call
        // would then fail too, because no key was recorded.
        auto* aberto = sessao.Servico<fw::Instancias>().FindGlobalDataModule(classe);
        ASSERT_NE(aberto, nullptr);
        auto& lcto = dynamic_cast<fw::TnDMClientDataSet&>(*aberto);
        ASSERT_EQ(lcto.CDS().RecordCount(), 1);
        vistos.push_back(lcto.CDS().FieldByName("CHAVELCTOCTB").AsInt64());
        // Both answers are queued before the delete and save that may ask for them.
        dialogos_->Responder(classe + ".ConfirmarExclusao", 0);
        dialogos_->Responder("ExcluirLancamentosTransacao", 1);
        lcto.CDS().Delete();
        lcto.Salvar();
    });
    // The list is moved to its last row, entry 2, so that the key seen by the script shows the
    // current row was opened and not simply the first.
    lctos.Last();
    lote.AbrirLctoCtbAtual();
    EXPECT_EQ(vistos, std::vector<std::int64_t>{2});
    // The list and the totals are read again once the form closes: one entry remains, and its
    // 60.00 is the new total.
    EXPECT_EQ(lctos.RecordCount(), 1);
    EXPECT_EQ(lote.Param("pTotalLcto").GetAsString(), "60,00");
    // The key used to open the entry must not stay in the selection, where it could narrow what is
    // opened next, and the entry's module must be gone as well.
    EXPECT_FALSE(sessao.Selecao().TemParam("CHAVELCTOCTB"));
    EXPECT_EQ(sessao.Servico<fw::Instancias>().FindGlobalDataModule(classe), nullptr);
}

// ---- Deleting a lot ----

TEST_F(LoteCtbTest, DeletingALotDeletesItsEntriesAllOrNothing) {
    constexpr int kQuantidade = 500;
    // Rights control is switched on and this right granted before the deletions, whose log tables
    // are counted further down.
    sessao.Direitos().SetControlaDireitos(true);
    sessao.Direitos().Conceder("DireitoControlaLancamentoExcluido");
    InserirLote(1, 1);
    InserirLote(1, 2);
    {
        // The thousand entries and their lines are inserted in a single transaction and confirmed
        // at the end.
        fw::Transacao transacao(con);
        for (int lote : {1, 2})
            for (int i = 1; i <= kQuantidade; ++i) {
                // Keys are split by lot: lot 1 takes 1001 to 1500 and lot 2 takes 2001 to 2500.
                // The later condition "CHAVELCTOCTB < 2000" therefore picks the lines of lot 1,
                // and 2250 is the middle of lot 2.
                const std::int64_t chave = lote * 1000 + i;
                // Entries are spread over debit accounts 10 to 12 and credit accounts 20 and 21,
                // so several balances have to be corrected. For i = 1 the accounts are 11 and 21.
                InserirLcto(1, chave, lote, "12.34", 10 + i % 3, 20 + i % 2);
                InserirLinhas(1, chave);
            }
        // An entry of no lot stays whatever happens.
        InserirLcto(1, 5000, std::nullopt, "7.00");
        transacao.Confirmar();
    }
    // The balances have to agree before anything is deleted, otherwise the comparisons after the
    // deletions would prove nothing.
    ASSERT_EQ(Guardados(), Reconstruidos());

    // Deletes one lot through the register and reduces the outcome to a string: empty when it was
    // saved, "database" for a database failure, otherwise the text of the error. The module is
    // opened anew on each call, so the second deletion does not see the first one's data set.
    const auto excluir = [&](int lote) -> std::string {
        auto dm = AbrirLotes(1);
        auto& ds = Dados(dm);
        if (!Localizar(ds, lote)) return "lot not found";
        dialogos_->Responder("TVornDMLoteCtb.ConfirmarExclusao", 0);
        try {
            ds.Delete();
            dynamic_cast<TVornDMLoteCtb&>(*dm).Salvar();
        } catch (const fw::EBancoDados&) {
            return "database";
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    };

    EXPECT_EQ(excluir(1), "");
    EXPECT_EQ(Contar("LOTECTB", "CODIGOLOTECTB = 1"), 0);
    EXPECT_EQ(Contar("LCTOCTB", "CODIGOLOTECTB = 1"), 0);
    // The 500 entries of lot 2 and the one without a lot remain, 501 in all.
    EXPECT_EQ(Contar("LCTOCTB"), kQuantidade + 1);
    EXPECT_EQ(Contar("LCTOGER"), kQuantidade);
    EXPECT_EQ(Contar("LCTOATIVDIFERENC"), kQuantidade);
    EXPECT_EQ(Contar("LCTOGER", "CHAVELCTOCTB < 2000"), 0);
    // Each deleted entry kept in the log, with its lines.
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), kQuantidade);
    EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), kQuantidade);
    EXPECT_EQ(Guardados(), Reconstruidos());

    // A database failure half-way through the second lot's entries.
    if (banco.EhPostgres()) {
        // The function must return OLD for the other rows: in PostgreSQL a BEFORE DELETE trigger
        // that returns null silently skips the row, and the deletion would then fail for the wrong
        // reason.
        con.ExecuteDirect("CREATE FUNCTION F_FALHA_LOTECTBTEST() RETURNS trigger AS $$ BEGIN IF "
                          "OLD.CHAVELCTOCTB = 2250 THEN RAISE EXCEPTION 'falha forçada'; END IF; RETURN OLD; "
                          "END $$ LANGUAGE plpgsql");
        con.ExecuteDirect("CREATE TRIGGER T_FALHA_LOTECTBTEST BEFORE DELETE ON LCTOCTB FOR EACH ROW "
                          "EXECUTE FUNCTION F_FALHA_LOTECTBTEST()");
    } else {
        con.ExecuteDirect("CREATE TRIGGER T_FALHA_LOTECTBTEST BEFORE DELETE ON LCTOCTB WHEN "
                          "OLD.CHAVELCTOCTB = 2250 BEGIN SELECT RAISE(ABORT, 'falha forçada'); END");
    }
    // It reaches the framework as the database's failure, which it shows without the driver's text.
    const auto erro = excluir(2);
    EXPECT_EQ(erro, "database");
    // Lot 2 must be whole again, with its entries and both kinds of line, including those already
    // deleted when key 2250 was refused.
    EXPECT_EQ(Contar("LOTECTB", "CODIGOLOTECTB = 2"), 1);
    EXPECT_EQ(Contar("LCTOCTB", "CODIGOLOTECTB = 2"), kQuantidade);
    EXPECT_EQ(Contar("LCTOGER"), kQuantidade);
    EXPECT_EQ(Contar("LCTOATIVDIFERENC"), kQuantidade);
    // The log still holds the 500 entries of lot 1, so log rows written for lot 2 before the
    // failure were undone too.
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), kQuantidade);
    EXPECT_EQ(Guardados(), Reconstruidos());
}

// One held entry keeps the lot and every entry of it; the refusal names the first held, by key.
TEST_F(LoteCtbTest, AHeldEntryKeepsTheWholeLot) {
    InserirLote(1, 1);
    for (std::int64_t chave : {1001, 1002, 1003})
        InserirLcto(1, chave, 1, "10.00");
    // Key 1003 is reconciled before 1002, so the expected mention of 1002 proves that the order is
    // by key and not by insertion. Entry 1001 is left free.
    for (std::int64_t chave : {1003, 1002})
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
            "SEQLCTOBANC, CHAVELCTOCTB) VALUES (1, 1, 10, '2024-03-10', :s, :k)",
            {Variant(static_cast<long long>(chave)), Variant(static_cast<long long>(chave))});
    auto dm = AbrirLotes(1);
    auto& ds = Dados(dm);
    ASSERT_TRUE(Localizar(ds, 1));
    dialogos_->Responder("TVornDMLoteCtb.ConfirmarExclusao", 0);
    std::string erro;
    try {
        ds.Delete();
        dynamic_cast<TVornDMLoteCtb&>(*dm).Salvar();
    } catch (const fw::ENError& e) {
        erro = e.what();
    }
    // The message is the general text, then a new line with the key and the reason for one entry.
    // Entry 1003 is held as well but is not mentioned.
    EXPECT_EQ(erro, std::string(msg::VornSExclusaoLoteFalhou) +
                        "\nLançamento 1002: " + std::string(VornSLctoConciliadoNaoAltera));
    EXPECT_EQ(Contar("LOTECTB", "CODIGOLOTECTB = 1"), 1);
    // All three remain, including 1001, which nothing held: entries that could have been deleted
    // are kept along with the lot.
    EXPECT_EQ(Contar("LCTOCTB", "CODIGOLOTECTB = 1"), 3);
    EXPECT_EQ(Contar("CONCBANCLCTOBANC"), 2);
}

} // namespace
} // namespace vorn
