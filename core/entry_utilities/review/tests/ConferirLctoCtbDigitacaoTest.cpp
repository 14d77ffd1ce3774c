// The review of what one user typed: both sides of each entry with the titles of their groups, each side's
// cost-centre split, totals per account, the count and the difference, the parameter checks, search, sorting
// of the totals, the printed minutes and the opening of an audit finding. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "core/audit_sped/VornDPAuditoriaContabil_U.h"
#include "core/entry_utilities/review/VornDPConferirLctoCtbDigitacao_U.h"
#include "framework/base/Data.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Linhas = std::vector<std::string>;

// Company 1 (establishment 1 Matriz/MTZ), cost centres and lots on; user 7 typed between 09:00 and 11:00 of
// 05/01/2025:
//   1  10 x 31  100.00  history 1 "nf 1", lot 3; debit split 60 (centre 1) + 30 (centre 2), credit 100
//   (centre 1) 2  10 x --   40.00  no history, origin XX without a register row
// Outside: entry 3 typed at 12:00, entry 4 typed by user 8.
class ConferirLctoCtbDigitacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The chart has a gap on purpose of the titles: account 10 (1.1.01) has its direct parent
        // 1.1 in the table, while account 31 (3.1.01) has group 3 but no 3.1.
        for (const char* sql :
             {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')",
              "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, "
              "'Matriz', "
              "'MTZ')",
              "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3) VALUES (1, "
              "1, -1, -1)",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, "
              "UTILLOTE, "
              "NUMERODCTO) VALUES (1, '2025-01-01', '2025-12-31', '1', '1', NULL)",
              "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (7, 'contador')",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda')",
              "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DESCRLOTECTB) VALUES (1, 3, 'Janeiro')",
              "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, "
              "DESCRCENTROCUSTO) "
              "VALUES (1, 1, '01', 'Administração'), (1, 2, '02', 'Vendas')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
              "(1, 1, '1', 1, 'Ativo'), (1, 2, '1.1', 1, 'Circulante'), (1, 10, '1.1.01', 2, 'Caixa'), "
              "(1, 3, '3', 1, 'Receitas'), (1, 31, '3.1.01', 2, 'Receita')"})
            con.ExecuteDirect(sql);
        // The typing moment and the user decide who is in the window; the accounting date is the
        // same for all four entries, so it cannot be what separates them.
        Lcto(1, Variant(31), "100.00", Variant(1), "CB", "2025-01-05 10:00:00", 7, Variant(3));
        Lcto(2, Variant(), "40.00", Variant(0), "XX", "2025-01-05 10:20:00", 7, Variant());
        Lcto(3, Variant(31), "5.00", Variant(1), "CB", "2025-01-05 12:00:00", 7, Variant());
        Lcto(4, Variant(31), "7.00", Variant(1), "CB", "2025-01-05 10:10:00", 8, Variant());
        // Nature 1 goes with the debit account 10 and -1 with the credit account 31. The debit
        // side gets 60 + 30 = 90 of its 100, which leaves 10 for the remainder check; the credit
        // side is split in full.
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
            "DATALCTOCTB, CONTACTB, VALORLCTOGER) VALUES "
            "(1, 1, 1, 1, '2025-01-05', 10, 60), (1, 1, 1, 2, '2025-01-05', 10, 30), "
            "(1, 1, -1, 1, '2025-01-05', 31, 100)");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        // The session takes ownership of the dialogs, so the raw pointer has to be taken before
        // the move; the tests use it later to script answers.
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
    }

    // Stores one entry of company 1, establishment 1, with account 10 as its debit side. A null
    // credito makes the entry one-sided, and digitado fills DATAHORALCTOCTB, the typing moment,
    // apart from the accounting date. The complement is built from the key, so entry 2 reads "nf
    // 2".
    void Lcto(int chave, Variant credito, const char* valor, Variant historico, const char* origem,
              const char* digitado, int usuario, Variant lote) {
        // The values are listed in the order in which the placeholders appear in the statement; a
        // new column needs its value at the matching place.
        con.ExecuteQuery(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB, "
            "CODIGOUSUARIO, CODIGOLOTECTB, NUMERODCTO, DATAHORALCTOCTB) VALUES (1, :pC, 1, :pD, 10, :pCr, "
            ":pV, 'LN', :pH, :pCompl, :pO, :pU, :pL, 'NF-1', :pDH)",
            {Variant(chave), Variant(fw::Data(2025, 1, 5)), credito, Variant(fw::Decimal::Parse(valor)),
             historico, Variant(fmt::format("nf {}", chave)), Variant(std::string(origem)), Variant(usuario),
             lote, Variant(fw::DataHora::Parse(digitado))});
    }

    // Prepares a review with valid parameters for user 7 but does not run it, so a test can spoil
    // or change a parameter first. The module lives in dm_, which the next call replaces; do not
    // use an earlier reference after calling again.
    TVornDPConferirLctoCtbDigitacao& Conferencia(const char* inicio = "05/01/2025 09:00:00",
                                                 const char* fim = "05/01/2025 11:00:00") {
        dm_ = fw::CriarDMNovo("TVornDPConferirLctoCtbDigitacao");
        auto& p = dynamic_cast<TVornDPConferirLctoCtbDigitacao&>(*dm_);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pDataHoraInicial", inicio},
                         {"pDataHoraFinal", fim},
                         {"pCodigoUsuario", "7"}});
        return p;
    }

    // Flattens a dataset to one text per row, the fields joined by "|", a null showing as empty
    // text: key 1 with a null second field gives "1|". It walks the dataset's own cursor and
    // leaves it past the last row, so callers that read the current row afterwards must position
    // it again.
    static Linhas LinhasDe(fw::TnClientDataSet& ds, const std::vector<const char*>& campos) {
        Linhas r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::string l;
            for (const char* campo : campos) {
                const auto& f = ds.FieldByName(campo);
                l += (l.empty() ? "" : "|") + (f.IsNull() ? std::string() : f.AsString());
            }
            r.push_back(l);
        }
        return r;
    }

    // The order of these members matters: the session needs the database, and the scope and the
    // connection reference need the session. Destruction runs backwards, so dm_ goes first, while
    // the session it works with still exists.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    fw::PtrDM dm_;
};

TEST_F(ConferirLctoCtbDigitacaoTest, SidesSplitsAndTotals) {
    auto& p = Conferencia();
    p.Executar();
    // One row per filled side, the credit before the debit within a key: entry 1 gives two rows
    // and entry 2, with no credit account, gives one with an empty counterpart. Account 10 is
    // titled by its parent 1.1, while 31 stays untitled because group 3 is not taken in place of
    // the absent 3.1. Origin XX shows its bare code.
    EXPECT_EQ(
        LinhasDe(p.Resultado("cdsConfLcto"),
                 {"CHAVELCTOCTB", "ORIGEMLCTO", "NATURLCTO", "CONTACTB", "TITULOCONTACTB", "CONTRAPARTIDA",
                  "VALORCTB", "HISTORICO", "LOTE", "ORIGEM"}),
        (Linhas{"1|C|Crédito|31 - 3.1.01   Receita||10 - 1.1.01   Caixa|100.00|Venda nf 1|000003 Janeiro|CB "
                "Contabilidade",
                "1|D|Débito|10 - 1.1.01   Caixa|2 - 1.1   Circulante|31 - 3.1.01   Receita|100.00|Venda nf "
                "1|000003 Janeiro|CB Contabilidade",
                "2|D|Débito|10 - 1.1.01   Caixa|2 - 1.1   Circulante||40.00|nf 2||XX"}));
    auto& conf = p.Resultado("cdsConfLcto");
    // LinhasDe left the cursor at the end, so the row checks below need it back on the first row.
    conf.First();
    EXPECT_EQ(conf.FieldByName("FILIAL").AsString(), "0001 Matriz - MTZ");
    EXPECT_EQ(conf.FieldByName("DATALCTO").AsString(), "05/01/2025 - domingo");
    // Each side its own split, and what is left of it.
    EXPECT_EQ(LinhasDe(p.Resultado("cdsConfLctoGer"), {"CHAVELCTOCTB", "ORIGEMLCTO", "CODIGOCENTROCUSTO",
                                                       "DESCRCENTROCUSTO", "VALORLCTOGER"}),
              (Linhas{"1|C|1|Administração|100.00", "1|D|1|Administração|60.00", "1|D|2|Vendas|30.00"}));
    // Split against entry value: the credit has 100 - 100 = 0 left, the debit 100 - (60 + 30) =
    // 10. Entry 2 has no split lines and gets no row here, not one with 40 remaining.
    EXPECT_EQ(LinhasDe(p.Resultado("cdsTotalLctoGer"),
                       {"CHAVELCTOCTB", "ORIGEMLCTO", "VALORLANCADO", "VALORRESTANTE"}),
              (Linhas{"1|C|100.00|0.00", "1|D|90.00|10.00"}));
    // Account 10 adds the debits of both entries, 100 + 40 = 140; account 31 has the credit of
    // entry 1 alone.
    EXPECT_EQ(LinhasDe(p.Resultado("cdsTotalLcto"), {"CONTACTB", "CLASSIFICACAO", "DEBITO", "CREDITO"}),
              (Linhas{"10|1.1.01|140.00|0.00", "31|3.1.01|0.00|100.00"}));
    // Two entries, one of them one-sided: the difference stands out.
    auto& saldos = p.PainelSaldos();
    // Entries are counted, not sides: three rows in the list, but a total of 2. The difference is
    // 140 - 100 = 40, and being other than zero it turns red.
    EXPECT_EQ(saldos.Param("pTotalLcto").GetAsString(), "2");
    EXPECT_EQ(saldos.Param("pTotalDebito").GetAsString(), "140,00");
    EXPECT_EQ(saldos.Param("pTotalCredito").GetAsString(), "100,00");
    EXPECT_EQ(saldos.Param("pDiferenca").GetAsString(), "40,00");
    EXPECT_EQ(saldos.Param("pDiferenca").Estilo(), "vermelho");
    EXPECT_TRUE(p.Resultado("cdsAuditoria").IsEmpty());

    // Cost centres off: no split even with managerial lines stored; a window without entries clears all.
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILCENTROCUSTO = '0'");
    // The same module runs again after the configuration changed, so this also checks that the
    // cost-centre setting is read at each run and not kept from the first.
    p.Executar();
    EXPECT_FALSE(p.UtilCentroCusto());
    EXPECT_EQ(p.Resultado("cdsConfLcto").RecordCount(), 3);
    EXPECT_TRUE(p.Resultado("cdsConfLctoGer").IsEmpty());
    p.AplicarTextos({{"pDataHoraInicial", "06/01/2025 00:00:00"}, {"pDataHoraFinal", "06/01/2025 00:00:00"}});
    p.Executar();
    EXPECT_TRUE(p.Resultado("cdsConfLcto").IsEmpty());
    // saldos was obtained before the reruns, so the panel has to be updated in place. The red
    // style must go with the difference, or an empty window would still look like an error.
    EXPECT_EQ(saldos.Param("pTotalLcto").GetAsString(), "0");
    EXPECT_EQ(saldos.Param("pDiferenca").GetAsString(), "0,00");
    EXPECT_EQ(saldos.Param("pDiferenca").Estilo(), "");
}

TEST_F(ConferirLctoCtbDigitacaoTest, ParameterChecks) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> textos;
        const char* item;
        const char* mensagem;
    };
    // Each case spoils a single parameter of an otherwise valid review, so the refusal can be
    // traced to it. The first start is one second past the default end of 11:00:00, the smallest
    // step these texts can express.
    for (const auto& c : {
             Caso{"start after end",
                  {{"pDataHoraInicial", "05/01/2025 11:00:01"}},
                  "pDataHoraInicial",
                  "Data e Hora Inicial deve ser anteior a Data e Hora Final."},
             Caso{"negative user",
                  {{"pCodigoUsuario", "-1"}},
                  "pCodigoUsuario",
                  "Código do Usuário inválido."},
             Caso{"user not a number",
                  {{"pCodigoUsuario", "x"}},
                  "pCodigoUsuario",
                  "Código do Usuário inválido."},
         }) {
        SCOPED_TRACE(c.nome);
        auto& p = Conferencia();
        p.AplicarTextos(c.textos);
        try {
            p.Executar();
            // Reached when the run did not refuse. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const fw::EnParam& e) {
            // The exception also names the panel item at fault, so a right message tied to the
            // wrong field does not pass.
            EXPECT_EQ(e.Item(), c.item);
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
    }
    // Equal moments are a window; user 0 is a user.
    auto& p = Conferencia("05/01/2025 10:00:00", "05/01/2025 10:00:00");
    // Both ends of the window are inclusive: entry 1, typed at exactly 10:00:00, is found by a
    // window that starts and ends at that second.
    p.Executar();
    EXPECT_EQ(p.PainelSaldos().Param("pTotalLcto").GetAsString(), "1");
    // Zero must not be read as "all users": entry 1 is still inside the window, yet the count
    // falls to 0.
    p.AplicarTextos({{"pCodigoUsuario", "0"}});
    p.Executar();
    EXPECT_EQ(p.PainelSaldos().Param("pTotalLcto").GetAsString(), "0");
}

// The entry screen hands its window over by property names before it runs the review.
TEST_F(ConferirLctoCtbDigitacaoTest, HandedOverByName) {
    // Typed values are set here in place of the panel texts the other tests use, the user as a
    // 64-bit integer. The result must match the text route: the same window and user give 2
    // entries.
    auto dm = fw::CriarDMNovo("TVornDPConferirLctoCtbDigitacao");
    dm->SetRttiProperty("pCodigoEmpresa", Variant(1));
    dm->SetRttiProperty("pDataHoraInicial", Variant(fw::DataHora::Parse("05/01/2025 09:00:00")));
    dm->SetRttiProperty("pDataHoraFinal", Variant(fw::DataHora::Parse("05/01/2025 11:00:00")));
    dm->SetRttiProperty("pCodigoUsuario", Variant(7LL));
    auto& p = dynamic_cast<TVornDPConferirLctoCtbDigitacao&>(*dm);
    p.Executar();
    EXPECT_EQ(p.PainelSaldos().Param("pTotalLcto").GetAsString(), "2");
}

TEST_F(ConferirLctoCtbDigitacaoTest, PrintedMinutes) {
    const auto momento = fw::DataHora::Parse("05/01/2025 10:30:40");
    // Minutes are counted from midnight: 10:30:40 falls in minute 10 * 60 + 30 = 630. The start
    // drops the seconds, while the end lies two minutes further, at 632, so the printed range
    // covers the moment whole.
    EXPECT_EQ(TVornDPConferirLctoCtbDigitacao::MinutoInicialImpressao(momento), 630);
    EXPECT_EQ(TVornDPConferirLctoCtbDigitacao::MinutoFinalImpressao(momento), 632);
    auto& p = Conferencia();
    p.Executar();
    // The answer has to be scripted before the call that asks. Answer 2 yields no file, answer 1
    // yields the path of a file that exists on disk.
    dialogos_->Responder("TVornDPConferirLctoCtbDigitacao.ModoImpressao", 2);
    EXPECT_FALSE(p.ImprimirConferencia());
    dialogos_->Responder("TVornDPConferirLctoCtbDigitacao.ModoImpressao", 1);
    const auto arquivo = p.ImprimirConferencia();
    ASSERT_TRUE(arquivo);
    EXPECT_TRUE(std::filesystem::exists(*arquivo));
}

TEST_F(ConferirLctoCtbDigitacaoTest, SearchAndSort) {
    auto& p = Conferencia();
    p.Executar();
    auto& conf = p.Resultado("cdsConfLcto");
    // No grid in focus: nothing asked.
    p.PesquisarLoc();
    p.SetGradeFoco("cdsConfLcto");
    // Typed in capitals to show that case does not matter: the stored text is "Receita". It
    // matches the credit row by its account and the debit row by its counterpart; entry 2 does not
    // contain it.
    dialogos_->ResponderTexto("TVornDPConferirLctoCtbDigitacao.Pesquisar", std::string("RECEITA"));
    p.PesquisarLoc();
    // Side and key are joined to identify the row: "C1" is the credit row of entry 1, "D1" its
    // debit row.
    EXPECT_EQ(conf.FieldByName("ORIGEMLCTO").AsString() + conf.FieldByName("CHAVELCTOCTB").AsString(), "C1");
    // Continues after the current row with the text already given, so no new search text is
    // scripted.
    p.PesquisarNextLoc();
    EXPECT_EQ(conf.FieldByName("ORIGEMLCTO").AsString() + conf.FieldByName("CHAVELCTOCTB").AsString(), "D1");
    // Past the last match: offered from the start; refused, the row stays and no notice follows.
    dialogos_->Responder("TVornDPConferirLctoCtbDigitacao.PesquisarInicio", 1);
    p.PesquisarNextLoc();
    EXPECT_EQ(conf.FieldByName("ORIGEMLCTO").AsString() + conf.FieldByName("CHAVELCTOCTB").AsString(), "D1");
    // Answer 0 accepts the offer: the search wraps round and stops at the first match again.
    dialogos_->Responder("TVornDPConferirLctoCtbDigitacao.PesquisarInicio", 0);
    p.PesquisarNextLoc();
    EXPECT_EQ(conf.FieldByName("ORIGEMLCTO").AsString() + conf.FieldByName("CHAVELCTOCTB").AsString(), "C1");

    auto& totais = p.Resultado("cdsTotalLcto");
    // Credits are 0.00 for account 10 and 100.00 for 31, so ascending gives 10, 31. That equals
    // the order before sorting; the second call, which reverses it, is the one that proves the
    // sort. A third call returns to ascending and does not drop the column.
    p.OrdenarTotais("CREDITO", false);
    EXPECT_EQ(LinhasDe(totais, {"CONTACTB"}), (Linhas{"10", "31"}));
    p.OrdenarTotais("CREDITO", false);
    EXPECT_EQ(LinhasDe(totais, {"CONTACTB"}), (Linhas{"31", "10"}));
    EXPECT_EQ(p.CamposOrdenadosTotais(), (std::vector<std::string>{"CREDITO"}));
    p.OrdenarTotais("CREDITO", false);
    EXPECT_EQ(LinhasDe(totais, {"CONTACTB"}), (Linhas{"10", "31"}));
    // With true the column joins the existing sort key behind CREDITO; with false, as above, the
    // key stays a single column.
    p.OrdenarTotais("DEBITO", true);
    EXPECT_EQ(p.CamposOrdenadosTotais(), (std::vector<std::string>{"CREDITO", "DEBITO"}));
}

// A finding opens the register it names, selected by the key it names, on its own tab; the notice shows
// once; a finding naming no registered screen is refused.
class ChecagemTesteConferirLcto : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Lotes do período"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // Checks that the audit's panel values reach the check: pEhConfLctoCtb "1" arrives as
        // porDigitacao and pCodigoUsuario as 7.
        EXPECT_TRUE(c.porDigitacao);
        EXPECT_EQ(c.codigoUsuario, 7);
        return {{.movimento = "Lote",
                 .chaveLcto = 3,
                 .descricao = "Lote 3 aberto",
                 .cadastro = "TVornDMLoteCtb",
                 .fieldNameChave = "CODIGOLOTECTB"},
                {.movimento = "Lote",
                 .chaveLcto = 4,
                 .descricao = "Outro",
                 .cadastro = "TClasseQueNaoExiste",
                 .fieldNameChave = "CODIGOLOTECTB"}};
    }
};

TEST_F(ConferirLctoCtbDigitacaoTest, AuditFindingOpensItsRegister) {
    auto& p = Conferencia();
    p.Executar();
    // Trocar hands back the creator it replaces. The number must equal the pAuditoria given below,
    // or the stub would not be run.
    auto anterior =
        FabricaChecagemAuditoria::Trocar(29, [] { return std::make_unique<ChecagemTesteConferirLcto>(); });
    // Puts the former creator back when the test leaves its scope, also after an exception; the
    // factory is reached statically, so the stub would otherwise stay for later tests in the
    // process.
    struct Devolver {
        FabricaChecagemAuditoria::Criador& anterior;
        ~Devolver() { FabricaChecagemAuditoria::Trocar(29, std::move(anterior)); }
    } devolver{anterior};
    auto auditoria = fw::CriarDMNovo("TVornDPAuditoriaContabil");
    auto& a = dynamic_cast<fw::TnDMPowerParam&>(*auditoria);
    // The review asks for no check; here one is asked for, to fill the findings as the audit will.
    a.AplicarTextos(
        {{"pCodigoEmpresa", "1"}, {"pAuditoria", "29"}, {"pCodigoUsuario", "7"}, {"pEhConfLctoCtb", "1"}});
    a.Executar();
    auto& achados = p.Resultado("cdsAuditoria");
    auto& origem = a.Resultado("cdsAuditoria");
    // Copies by field name, so the column order of the two datasets need not agree, but each
    // column of the review's list must exist in the audit's.
    for (origem.First(); !origem.Eof(); origem.Next()) {
        achados.Append();
        for (auto& campo : achados.Fields())
            campo.SetValue(origem.FieldByName(campo.Nome()).Value());
        achados.Post();
    }
    // A heading row with Titulo 1 and no key comes first, carrying the check's title as its
    // description; the findings follow with Titulo 2.
    EXPECT_EQ(LinhasDe(achados, {"Titulo", "ChaveLcto", "Descricao"}),
              (Linhas{"1||Lotes do período", "2|3|Lote 3 aberto", "2|4|Outro"}));
    std::vector<std::string> vistos;
    // Runs while the register's form is shown and records the rows it holds at that moment, which
    // proves the narrowing: one lot, not the whole table.
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) {
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(
            *sessao.Servico<fw::Instancias>().FindGlobalDataModule("TVornDMLoteCtb"));
        for (const auto& l : LinhasDe(tela.CDS(), {"CODIGOLOTECTB", "DESCRLOTECTB"}))
            vistos.push_back(l);
    });
    // The heading opens nothing; the "Lançamentos" tab opens no finding.
    achados.First();
    p.AbrirAuditoria();
    achados.Next();
    p.SetAbaAtiva(TVornDPConferirLctoCtbDigitacao::kAbaLancamentos);
    p.AbrirAuditoria();
    EXPECT_TRUE(vistos.empty());
    p.SetAbaAtiva(TVornDPConferirLctoCtbDigitacao::kAbaResumo);
    // The notice is answered once for two openings. Both must still open lot 3, hence two equal
    // lines in vistos.
    dialogos_->Responder("TVornDPConferirLctoCtbDigitacao.AvisoAuditoria", 0);
    p.AbrirAuditoria();
    p.AbrirAuditoria();
    EXPECT_EQ(vistos, (Linhas{"3|Janeiro", "3|Janeiro"}));
    // The key that narrowed the register must not stay in the session's selection, where it could
    // narrow later screens.
    EXPECT_TRUE(sessao.Selecao().GetParam("CODIGOLOTECTB").IsNull());
    achados.Next();
    EXPECT_THROW(p.AbrirAuditoria(), fw::ENError);
    // The script captures locals of this test by reference, while the session belongs to the
    // fixture and outlives them, so it is cleared here.
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal({});
}

} // namespace
} // namespace vorn
