// The reconciliation histories, the import and reconciliation configuration, and the duplication of
// relations to other companies. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/DuplicarRelacConciliacao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace vorn {
namespace {

// Companies 1 (origin), 2 and 3 on standard chart 1, company 4 on chart 2; company 3 has neither an import
// configuration nor a bank-account link. Accounts 10 and 20 in every chart; company 2 lacks account 21.
void PrepararDuplicacao(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    // The double quotes in company 3's name are deliberate: the refusal messages are expected to
    // show it as 'Gama G', without them.
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Gama "
         "\"G\"'), (4, "
         "'Delta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'M', 'A'), "
         "(2, 1, "
         "'M', 'B'), (3, 1, 'M', 'G'), (4, 1, 'M', 'D')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1), (2, 1), (3, 1), (4, 2)");
    // Account 10 becomes classification "1.10" and "Conta 10". Companies 1, 3 and 4 get four
    // accounts and company 2 gets three, fifteen rows in all.
    for (const int empresa : {1, 2, 3, 4})
        for (const int conta : {10, 20, 21, 30}) {
            if (empresa == 2 && conta == 21) continue;
            exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "NATURSALDO) "
                 "VALUES (:e, :c, :cl, 2, :d, 1)",
                 {empresa, conta, fmt::format("1.{}", conta), fmt::format("Conta {}", conta)});
        }
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Tarifa'), (2, 'Juros'), (3, "
         "'Antigo')");
    exec("UPDATE HISTORICOCTB SET STATUS = 1 WHERE CODIGOHISTCTB = 3");
    exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
         "CONCBANCAUTO, "
         "DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, GERARCOMPLDESCCLIENT) VALUES (1, "
         "'0', '0', "
         "'0', '1', '1', '1', 0, '0', '0'), (2, '0', '0', '0', '1', '1', '1', 0, '0', '0'), (4, '0', '0', "
         "'0', '1', "
         "'1', '1', 0, '0', '0')");
    exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES (100, 1, "
         "1, 10), "
         "(101, 2, 1, 10), (103, 4, 1, 10)");
}

const fw::teste::PreparoBanco kPreparoDuplicacao{"duplicacao-relacoes", &PrepararDuplicacao};

// Runs the data modules and the duplication process as an administrator with company 1 selected,
// and answers their dialogs from a script instead of a screen.
class ConciliacaoDorvikTest : public ::testing::Test {
protected:
    ConciliacaoDorvikTest() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // The raw pointer is taken before the move, because the session owns the dialogs
        // afterwards. The tests use it to script answers.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().administrador = true;
        // The configuration test relies on this selection: a row saved without a company gets
        // company 1.
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
    }
    void Exec(std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); }
    // Rows are sorted here, so the queries need no ORDER BY. The order is that of text, not of
    // numbers, and expected lists must be written that way.
    std::vector<std::string> Linhas(std::string_view sql) {
        const auto rs = con.ExecuteQuery(sql);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    // Adds one bank relation with AVALIARDESCR fixed at 1. The values follow the placeholders of
    // the statement, where the history comes before the description, and not the order of this
    // method's parameters.
    void Relacao(int empresa, int conta, const char* descricao, int historico, int contrapartida) {
        Exec("INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRICAOBANCARIA, "
             "AVALIARDESCR, CONTACTBCPART) VALUES (:e, :c, :h, :d, 1, :p)",
             {empresa, conta, historico, std::string(descricao), contrapartida});
    }
    // The run's messages, or the refusal's text.
    std::string Duplicar(const char* destinos, const char* tipo, const char* alterar) {
        // A new instance for each run, so no parameter is carried over from an earlier one. The
        // origin is company 1 throughout, and destinos is a list separated by semicolons.
        auto dono = fw::CriarDMNovo("TVornDPDuplicarRelacConciliacao");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        p.Param("pEmpresaOrigem").SetValue("1");
        p.Param("pEmpresaDestino").SetValue(destinos);
        p.Param("pDuplicarRelacionamentos").SetValue(tipo);
        p.Param("pAlterarExistentes").SetValue(alterar);
        try {
            p.Executar();
        } catch (const std::exception& e) {
            // A refusal and a finished run both come back as plain text, so a caller has to look
            // for the wording to tell them apart.
            return e.what();
        }
        return p.ControleMensagem().ParaTexto();
    }
    // Appends or edits one row and saves it. Returns the field at fault and the message; the field
    // is empty for errors not tied to one, and success is {"", "aceito"}.
    std::pair<std::string, std::string> Gravar(fw::TnDMClientDataSet& dm,
                                               const std::vector<std::pair<const char*, fw::Variant>>& campos,
                                               bool editar = false) {
        auto& cds = dm.CDS();
        try {
            editar ? cds.Edit() : cds.Append();
            for (const auto& [nome, valor] : campos)
                cds.FieldByName(nome).SetValue(valor);
            cds.Post();
            dm.Salvar();
        } catch (const fw::EnField& e) {
            // A failure can leave the row still being edited or already posted but not saved.
            // Cancel handles the first and CancelUpdates the second, so the next Gravar on the
            // same module starts without leftovers.
            if (cds.EmEdicao()) cds.Cancel();
            cds.CancelUpdates();
            return {e.Campo(), e.what()};
        } catch (const std::exception& e) {
            if (cds.EmEdicao()) cds.Cancel();
            cds.CancelUpdates();
            return {"", e.what()};
        }
        return {"", "aceito"};
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoDuplicacao};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Not owned: it points into the session and is valid until the session is destroyed or given
    // other dialogs.
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(ConciliacaoDorvikTest, ConfiguracaoParaImportacao) {
    // The prepared rows would already give company 1 its configuration, and inserting would be
    // disabled from the start.
    Exec("DELETE FROM CFGCONCILIACAOBANCARIA");
    auto dono = fw::CriarDMNovo("TVornDMCfgConciliacaoBancaria");
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    // A lambda, so that the state of the action is read again each time and not remembered.
    const auto inserir = [&] { return dm.Acoes().Action("actDataSetInsert").Enabled(); };
    EXPECT_TRUE(inserir());
    // Both date and value off are refused, whatever the automatic matching says.
    EXPECT_EQ(Gravar(dm, {{"GERARLCTOAUTO", fw::Variant("0")},
                          {"CONCBANCAUTO", fw::Variant("1")},
                          {"DATA", fw::Variant("0")},
                          {"VALOR", fw::Variant("0")}})
                  .first,
              "DATA");
    // A row without a company takes the selection's; "only with relation" follows the automatic entries.
    EXPECT_EQ(Gravar(dm, {{"GERARLCTOAUTO", fw::Variant("1")},
                          {"GERARAPENASLCTOCOMRELAC", fw::Variant("1")},
                          {"CONCBANCAUTO", fw::Variant("1")},
                          {"VALOR", fw::Variant("0")}})
                  .second,
              "aceito");
    // The row just saved is the one the company may have, so the insert action is off. The last
    // check below calls Append directly, without the action, and is still refused.
    EXPECT_FALSE(inserir());
    dm.CDS().First();
    EXPECT_EQ(Gravar(dm, {{"GERARLCTOAUTO", fw::Variant("0")}}, true).second, "aceito");
    // The edit changed only GERARLCTOAUTO, yet GERARAPENASLCTOCOMRELAC went from 1 to 0 with it.
    // DATA and NUMERODOCUMENTO were never given and show their default 1, VALOR keeps the 0 that
    // was saved, and PERCENTUAL is NULL.
    EXPECT_EQ(
        Linhas("SELECT CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, DATA, VALOR, NUMERODOCUMENTO, "
               "PERCENTUAL FROM CFGCONCILIACAOBANCARIA"),
        (std::vector<std::string>{"1|0|0|1|0|1|-"}));
    // One row per company.
    EXPECT_EQ(Gravar(dm, {{"GERARLCTOAUTO", fw::Variant("0")}}).second,
              "Não é permitido cadastrar mais de uma configuração para a mesma empresa!");
}

TEST_F(ConciliacaoDorvikTest, HistoricosParaConciliacao) {
    auto dono = fw::CriarDMNovo("TVornDMConcBancDef");
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    // CAMPOEXTRATO holds several choices in one text, and "1;3" is stored just as given.
    EXPECT_EQ(Gravar(dm, {{"CODIGOHISTCTB", fw::Variant(1)}, {"CAMPOEXTRATO", fw::Variant("1;3")}}).second,
              "aceito");
    // Only histories 1 to 3 were prepared, so 77 is refused on its own field and, as the next
    // check shows, leaves no row.
    EXPECT_EQ(Gravar(dm, {{"CODIGOHISTCTB", fw::Variant(77)}}).first, "CODIGOHISTCTB");
    EXPECT_EQ(Linhas("SELECT CODIGOHISTCTB, CAMPOEXTRATO FROM CONCBANCDEF"),
              (std::vector<std::string>{"1|1;3"}));
}

// Refusals before any change: another standard chart, companies without their set-up (all named at once),
// an origin without relations of the kind.
TEST_F(ConciliacaoDorvikTest, DuplicacaoRecusadaAntesDeQualquerMudanca) {
    // Gives the origin one bank relation, so the first two cases can't be refused merely for
    // having nothing to copy.
    Relacao(1, 10, "TARIFA", 1, 20);
    struct Caso {
        const char* destinos;
        const char* tipo;
        const char* trecho;
    };
    // Company 4 is on another chart. In "2;3" only company 3 lacks its set-up, so it alone is
    // named. Type 2 finds no investment relations in the origin, and type 0 is refused as well
    // although a bank relation exists. No dialog answer is scripted, since these refusals come
    // before the confirmation.
    for (const auto& c :
         {Caso{"2;4", "1", "não utilizam o mesmo plano de contas"},
          Caso{"2;3", "1", "a empresa de destino 'Gama G' não possui as configurações iniciais"},
          Caso{"2", "2",
               "não possui relacionamentos configurados na rotina de Relacionamento de "
               "'Extrato/Lançamentos Investimentos'"},
          Caso{"2", "0", "pois não há relacionamentos configurados."}}) {
        const auto texto = Duplicar(c.destinos, c.tipo, "0");
        EXPECT_NE(texto.find(c.trecho), std::string::npos) << c.destinos << ": " << texto;
    }
    // Now company 2 lacks its bank account link and company 3 both parts of the set-up, so one
    // message must name the two.
    Exec("DELETE FROM BANCOCONTA WHERE CODIGOEMPRESA = 2");
    const auto texto = Duplicar("2;3", "1", "0");
    EXPECT_NE(texto.find("'Beta, Gama G'"), std::string::npos) << texto;
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM RELACAOEXTRATOLCTO WHERE CODIGOEMPRESA <> 1"),
              (std::vector<std::string>{"0"}));
}

// Keyed on company, account and description: "alterar" replaces only the differing row, the rest is added,
// a counterpart the destination chart lacks skips its row with a warning.
TEST_F(ConciliacaoDorvikTest, DuplicacaoPelaChaveDaTabela) {
    // Of the three origin rows, TARIFA on account 10 already exists in company 2 with other
    // values, JUROS needs account 21, which company 2 lacks, and TARIFA on account 20 is new. DOC
    // exists only in the destination and must survive both runs.
    Relacao(1, 10, "TARIFA", 1, 20);
    Relacao(1, 10, "JUROS", 2, 21);
    Relacao(1, 20, "TARIFA", 1, 30);
    Relacao(2, 10, "TARIFA", 2, 30);
    Relacao(2, 10, "DOC", 1, 20);
    // Answer 0 confirms the run; answer 1, used at the end, cancels it.
    dialogos->Responder("TVornDPDuplicarRelacConciliacao.Confirmar", 0);
    auto texto = Duplicar("2", "1", "0");
    EXPECT_NE(texto.find("Conta Contábil Contrapartida 21 não foi encontrada"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Registro Inseridos: 1"), std::string::npos) << texto;
    // Without "alterar" the differing TARIFA keeps history 2 and counterpart 30, so just one row
    // was inserted.
    EXPECT_EQ(
        Linhas(
            "SELECT CONTACTB, DESCRICAOBANCARIA, CODIGOHISTCTB, CONTACTBCPART FROM RELACAOEXTRATOLCTO WHERE "
            "CODIGOEMPRESA = 2"),
        (std::vector<std::string>{"10|DOC|1|20", "10|TARIFA|2|30", "20|TARIFA|1|30"}));
    dialogos->Responder("TVornDPDuplicarRelacConciliacao.Confirmar", 0);
    // The same run with "alterar" on. TARIFA on account 20 is now identical to the origin's and
    // isn't counted; only the one on account 10 changes, from 2|30 to 1|20.
    texto = Duplicar("2", "1", "1");
    EXPECT_NE(texto.find("Registro Alterados: 1"), std::string::npos) << texto;
    EXPECT_EQ(
        Linhas(
            "SELECT CONTACTB, DESCRICAOBANCARIA, CODIGOHISTCTB, CONTACTBCPART FROM RELACAOEXTRATOLCTO WHERE "
            "CODIGOEMPRESA = 2"),
        (std::vector<std::string>{"10|DOC|1|20", "10|TARIFA|1|20", "20|TARIFA|1|30"}));
    dialogos->Responder("TVornDPDuplicarRelacConciliacao.Confirmar", 1);
    EXPECT_NE(Duplicar("2", "1", "1").find("Operação Cancelada!"), std::string::npos);
}

// A run that writes more rows than the table held keeps PostgreSQL's count of the table up to date inside its
// transaction, so that the next destinations' statements are planned on it; the rows are the same on both.
TEST_F(ConciliacaoDorvikTest, DuplicacaoMantemAContagemDoPlanejador) {
    // The number makes each description different, from 00 to 29, because company, account and
    // description form the key.
    for (int i = 0; i < 30; ++i)
        Relacao(1, 10, fmt::format("DESCRICAO {:02}", i).c_str(), 1, 20);
    const bool pg = con.GetDialeto() == fw::Dialeto::PostgreSQL;
    // Sets a known starting point: PostgreSQL's reltuples is an estimate that ANALYZE refreshes,
    // not a live count.
    if (pg) Exec("ANALYZE RELACAOEXTRATOLCTO");
    const auto contagem = [&] {
        return Linhas("SELECT CAST(reltuples AS BIGINT) FROM pg_class WHERE oid = "
                      "to_regclass('RELACAOEXTRATOLCTO')");
    };
    if (pg) {
        EXPECT_EQ(contagem(), (std::vector<std::string>{"30"}));
    }
    // Calls the duplication directly and not through the process, so company 3 can be a
    // destination although it lacks the set-up the process demands.
    vorn::ParametrosDuplicacao p{.empresaOrigem = 1, .destinos = {{2, "Beta"}, {3, "Gama"}}};
    fw::TnControleMensagem msgs;
    // The caller opens and commits the transaction. The count is read before the commit, on the
    // same connection, which shows that it was refreshed inside the transaction.
    con.StartTransaction();
    const auto contagens = DuplicarRelacConciliacao(con, TipoExtratoDuplicar::BancarioCartao)
                               .Executar(p, msgs, fw::TnControleMensagem::Raiz);
    // The second destination's writes passed the 30 rows counted: the table was analysed with all 90.
    if (pg) {
        EXPECT_EQ(contagem(), (std::vector<std::string>{"90"}));
    }
    con.Commit();
    ASSERT_EQ(contagens.size(), 2u);
    EXPECT_EQ(contagens[0].inseridos, 30);
    EXPECT_EQ(contagens[1].inseridos, 30);
    // The origin keeps its 30 rows and each destination gets 30, which makes the 90 expected
    // above.
    EXPECT_EQ(Linhas("SELECT CODIGOEMPRESA, COUNT(*) FROM RELACAOEXTRATOLCTO GROUP BY CODIGOEMPRESA"),
              (std::vector<std::string>{"1|30", "2|30", "3|30"}));
}

// Each destination gets the rows its chart takes and its key leaves free, whether it already has rows or
// not and whether its chart lacks an account or not.
TEST_F(ConciliacaoDorvikTest, DuplicacaoPorDestinoVazioOuNao) {
    Relacao(1, 10, "TARIFA", 1, 20);
    Relacao(1, 10, "JUROS", 2, 21);
    Relacao(3, 10, "TARIFA", 2, 30);
    // Altering existing rows isn't requested, so the default applies and company 3 must keep its
    // own TARIFA.
    vorn::ParametrosDuplicacao p{.empresaOrigem = 1, .destinos = {{2, "Beta"}, {3, "Gama"}}};
    fw::TnControleMensagem msgs;
    con.StartTransaction();
    const auto contagens = DuplicarRelacConciliacao(con, TipoExtratoDuplicar::BancarioCartao)
                               .Executar(p, msgs, fw::TnControleMensagem::Raiz);
    con.Commit();
    ASSERT_EQ(contagens.size(), 2u);
    // Company 2 starts empty but lacks account 21, so it takes TARIFA and skips JUROS. Company 3
    // has the account but already holds the TARIFA key, so it takes JUROS only. Each ends with one
    // insertion for a different reason.
    EXPECT_EQ(contagens[0].inseridos, 1);
    EXPECT_EQ(contagens[1].inseridos, 1);
    EXPECT_EQ(Linhas("SELECT CODIGOEMPRESA, CONTACTB, DESCRICAOBANCARIA, CODIGOHISTCTB, CONTACTBCPART FROM "
                     "RELACAOEXTRATOLCTO WHERE CODIGOEMPRESA <> 1"),
              (std::vector<std::string>{"2|10|TARIFA|1|20", "3|10|JUROS|2|21", "3|10|TARIFA|2|30"}));
    EXPECT_NE(msgs.ParaTexto().find("Conta Contábil Contrapartida 21 não foi encontrada"), std::string::npos)
        << msgs.ParaTexto();
}

TEST_F(ConciliacaoDorvikTest, DuplicacaoDeInvestimentosEAcessoAsEmpresas) {
    Relacao(1, 10, "TARIFA", 1, 20);
    // Both rows are on account 30 and differ in TIPOINVESTIMENTO, so the copy has to treat them as
    // two relations and not as duplicates.
    Exec("INSERT INTO CONTACTBINVESTIMENTO (CODIGOEMPRESA, CONTACTB, TIPOINVESTIMENTO, CODIGOHISTCTB, "
         "COMPLHIST, "
         "CONTACTBCPART) VALUES (1, 30, 0, 1, 'Aplicação', 10), (1, 30, 3, 2, 'Rendimento', 10)");
    dialogos->Responder("TVornDPDuplicarRelacConciliacao.Confirmar", 0);
    // Type 0 is accepted here because the origin has both bank and investment relations; with bank
    // relations alone the refusal test sees it rejected.
    const auto texto = Duplicar("2", "0", "0");
    EXPECT_NE(texto.find("Duplicidade de relacionamentos concluído com sucesso!"), std::string::npos)
        << texto;
    EXPECT_EQ(
        Linhas("SELECT CONTACTB, TIPOINVESTIMENTO, CODIGOHISTCTB, COMPLHIST FROM CONTACTBINVESTIMENTO WHERE "
               "CODIGOEMPRESA = 2"),
        (std::vector<std::string>{"30|0|1|Aplicação", "30|3|2|Rendimento"}));
    // A user who may not see a destination is refused naming it.
    sessao.GetUsuario().administrador = false;
    // The user may now see only the origin. The refusal comes back as the exact text of the access
    // exception for company 2, with no dialog answer scripted for this run.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    EXPECT_EQ(Duplicar("2", "1", "0"), fw::ESemAcessoEmpresa(2).what());
}

} // namespace
} // namespace vorn
