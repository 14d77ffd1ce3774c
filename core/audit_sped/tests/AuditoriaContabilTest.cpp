// The accounting audit's frame: the factory, which codes run, the referential plan they need, the order of
// the findings, and the opening of the screen that fixes a finding (a register on its record, a process by
// its aliases, the rename of check 5, a class not registered). SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/tests/AuditoriaTeste.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

class ChecagemTesteAuditoria : public IChecagemAuditoria {
public:
    explicit ChecagemTesteAuditoria(std::string titulo) : titulo_(std::move(titulo)) {}
    std::string Titulo() const override { return titulo_; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // Findings come out only when the context carries user -1, so the rows expected in
        // GroupsInOrder also prove which user the audit hands to its checks.
        if (c.codigoUsuario != -1) return {};
        // Returned in the reverse of the expected order: "segundo" (movement B, key 9) comes first
        // here but must end up after "primeiro" (movement A, key -1). Key -1 must show as an empty
        // key, while 9 is kept.
        return {{.movimento = "B", .chaveLcto = 9, .descricao = "segundo"},
                {.movimento = "A", .chaveLcto = -1, .descricao = "primeiro"}};
    }

private:
    std::string titulo_;
};

// Each test starts with company 1 and scripted dialogs. Executada loads the data and runs the
// audit, Ir picks a finding, and AbrirAchado then acts on the row under the cursor.
class AuditoriaContabilTest : public teste::AuditoriaTeste {
protected:
    // The chart's register, which renames an account, lives in a module library: loaded for the suite as the
    // program loads it.
    static void SetUpTestSuite() {
        // The folder is found from the running binary, not from the working directory: /b/bin/test
        // goes up twice to /b and gives /b/lib/modulos. It reads /proc, so it needs Linux.
        bibliotecas_.emplace(fw::CarregarBibliotecas(
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
            "npmVorn"));
    }
    // Released when the suite ends, not left to the destruction of static objects at program exit.
    static void TearDownTestSuite() { bibliotecas_.reset(); }

    void SetUp() override {
        Empresa(1);
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The raw pointer is taken before the move, because the session becomes the owner. It is
        // valid only while the session keeps these dialogs.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
    }
    // Inserts the case's rows first, since the checks read them during Executar, then runs the
    // audit for company 1. Exceptions from Executar pass through, which the refusal tests rely on.
    // The caller gets a reference, not ownership, and the cast throws if the process is of another
    // class.
    TVornDPAuditoriaContabil& Executada(const teste::CasoAuditoria& caso) {
        for (const auto& sql : caso.sql)
            sessao.GetConexao().ExecuteDirect(Com(sql, 1));
        auto& p = Auditoria(1, caso);
        p.Executar();
        return dynamic_cast<TVornDPAuditoriaContabil&>(p);
    }
    // Puts the cursor on the first row whose Descricao begins with the text.
    static void Ir(fw::TnClientDataSet& ds, const std::string& inicio) {
        // rfind with position 0 tries a match only at the start, so this is a prefix test.
        // Returning from inside the loop leaves the cursor on the row found, which is what
        // AbrirAchado needs.
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("Descricao").AsString().rfind(inicio, 0) == 0) return;
        // FAIL returns from this function only. The calling test goes on with the cursor past the
        // last row, so later failures may just follow from this one.
        FAIL() << "no row " << inicio;
    }

    fw::DialogosRoteirizados* dialogos_ = nullptr;
    // Optional because loading has to wait for SetUpTestSuite; static because the whole suite
    // shares one load.
    static inline std::optional<fw::BibliotecasModulo> bibliotecas_;
};

TEST_F(AuditoriaContabilTest, FactoryAndCodes) {
    // 0 and 31 are the nearest codes outside the range 1 to 30; both give null, not an exception.
    EXPECT_EQ(FabricaChecagemAuditoria::Criar(0), nullptr);
    EXPECT_EQ(FabricaChecagemAuditoria::Criar(31), nullptr);
    std::set<std::string> titulos;
    for (int codigo = 1; codigo <= 30; ++codigo) {
        const auto a = FabricaChecagemAuditoria::Criar(codigo);
        // Both instances are alive at the same time, so different addresses prove that each call
        // creates a new check and no state is shared between runs.
        const auto b = FabricaChecagemAuditoria::Criar(codigo);
        ASSERT_NE(a, nullptr) << codigo;
        EXPECT_NE(a.get(), b.get());
        titulos.insert(a->Titulo());
    }
    // The set drops repeats, so 30 entries mean that no two checks share a title.
    EXPECT_EQ(titulos.size(), 30U);
    // The parser keeps the order of first appearance and silently drops the rest: 31 and -2 are
    // out of range, x is not a number, and the second 3 is a repeat. What stays is 3, 1, 30.
    EXPECT_EQ(TVornDPAuditoriaContabil::CodigosAuditoria("3; 31;x;1;3;30;-2"), (std::vector<int>{3, 1, 30}));
    // Registering fails both for a code beyond the list and, on the next line, for a code that
    // already has a check. The creators return null because they are not meant to be called.
    EXPECT_THROW(FabricaChecagemAuditoria::Registrar(31, [] { return nullptr; }), fw::ENError);
    EXPECT_THROW(FabricaChecagemAuditoria::Registrar(1, [] { return nullptr; }), fw::ENError);
}

// A run that would check nothing is refused by the panel's validation, naming the item, before anything
// runs, whoever drives it.
TEST_F(AuditoriaContabilTest, NothingToCheckIsRefused) {
    constexpr const char* kNenhuma = "Auditoria: marque ao menos uma verificação.";
    const auto fora = [](const char* codigo) {
        return fmt::format("Auditoria: \"{}\" não é uma das verificações da lista (1 a 30).", codigo);
    };
    // Check 6 without a check behind it: its code is refused like one outside the list.
    auto anterior = FabricaChecagemAuditoria::Trocar(6, nullptr);
    // Puts the creator of check 6 back when the scope ends, also on an early return or an
    // exception. The factory is shared by the tests of the process, so without this a later test
    // would find check 6 missing. It holds a reference, so anterior must be declared before it.
    struct Devolver {
        FabricaChecagemAuditoria::Criador& anterior;
        ~Devolver() { FabricaChecagemAuditoria::Trocar(6, std::move(anterior)); }
    } devolver{anterior};
    // Blank items and 0 count as nothing marked, so " ; ;0" gets the general message. One bad item
    // refuses the whole list even beside a good one: "3;x" names x. This is stricter than
    // CodigosAuditoria, which drops such items.
    const struct {
        const char* codigos;
        std::string mensagem;
    } casos[] = {
        {"0", kNenhuma},        {"", kNenhuma},       {" ; ;0", kNenhuma}, {"31", fora("31")},
        {"1;100", fora("100")}, {"3;-2", fora("-2")}, {"3;x", fora("x")},  {"3;6", fora("6")},
    };
    // Starts with a valid code; one process serves all the cases, and each case overwrites
    // pAuditoria.
    auto& p = Auditoria(1, {.codigos = "1"});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigos);
        p.Param("pAuditoria").SetValue(c.codigos);
        // Validar alone and Executar must refuse with the same item and message, so a caller that
        // skips the validation step gets no further.
        for (const bool executar : {false, true}) {
            try {
                executar ? p.Executar() : p.Validar();
                ADD_FAILURE() << "not refused";
            } catch (const fw::EnParam& e) {
                EXPECT_EQ(e.Item(), "pAuditoria");
                EXPECT_EQ(std::string(e.what()), c.mensagem);
            }
        }
    }
}

// Checks 11 and 14 cannot run without a referential plan. For "14;11" the message names check 11
// although 14 is listed first; for "14" alone it names check 14.
TEST_F(AuditoriaContabilTest, ReferentialChecksNeedAPlan) {
    for (const auto& [codigos, nome] :
         {std::pair{"14;11", "Verificar Relacionamento de Contas Específicas com Plano referencial"},
          std::pair{"14", "Verificar Relacionamento de Contas Padrões com Plano referencial"}}) {
        try {
            Executada({.codigos = codigos});
            ADD_FAILURE() << "ran without a plan";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), "pCodigoPlanoRefer");
            EXPECT_EQ(
                std::string(e.what()),
                fmt::format("A auditoria {} está marcada, favor relacionar um Plano Referencial.", nome));
        }
    }
    // Check 1 is used because it asks for no plan, so the refusal can only be about the empty
    // start date.
    try {
        Executada({.codigos = "1", .dataInicial = ""});
        ADD_FAILURE() << "ran without a date";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pDataInicial");
    }
}

TEST_F(AuditoriaContabilTest, GroupsInOrder) {
    // A check without headings of its own gets one under its title; keys of 0 or -1 stay null.
    auto anterior =
        FabricaChecagemAuditoria::Trocar(5, [] { return std::make_unique<ChecagemTesteAuditoria>("Cinco"); });
    // Restores check 5 at the end of the scope; the rename test runs the real one and would
    // otherwise depend on test order.
    struct Devolver {
        FabricaChecagemAuditoria::Criador& anterior;
        ~Devolver() { FabricaChecagemAuditoria::Trocar(5, std::move(anterior)); }
    } devolver{anterior};
    // Check 7 listed first still sorts after check 1 (groups 2 and 3 against 0 and 1).
    auto& p = Executada(
        {.sql = {Lcto(1, "01-10", "10", "21", "5.00"), Ger(1, 1, 10, 1, "5.00")}, .codigos = "7;5;1"});
    // Each line reads row type (1 heading, 2 finding), group, key and text. Although the codes
    // were given as "7;5;1", the groups come out as 0, 2, 5, each heading before its findings.
    EXPECT_EQ(Linhas(p.Resultado("cdsAuditoria")),
              (teste::LinhasAuditoria{"1|0|1|Verificar Lançamentos em Contas Sintéticas - Débitos",
                                      "2|0|1|Lançamento de Débito em Conta Sintética",
                                      "2|2|1|Lançamento de Débito em Conta Sintética",
                                      "1|2|1|Verificar Lançamentos em Centros de Custos Sintéticos - Débitos",
                                      "1|5||Cinco", "2|5||primeiro", "2|5|9|segundo"}));
}

TEST_F(AuditoriaContabilTest, EntryFindingOpensItsEntry) {
    // Only entry 1 gives the finding used here. Entry 2 gives the register a second record, so the
    // count of one at the end shows that the filter worked.
    auto& p = Executada({.sql = {Lcto(1, "01-10", "10", "21", "5.00"), Lcto(2, "01-10", "11", "21", "7.00")},
                         .codigos = "1"});
    auto& ds = p.Resultado("cdsAuditoria");
    EXPECT_EQ(ds.FieldByName("DATAMODULE").AsString(), "");
    // A heading opens nothing.
    int mostrados = 0;
    // The script replaces the user at a modal screen and counts the screens shown: still 0 after
    // the heading, 1 after the finding.
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) { ++mostrados; });
    ds.First();
    p.AbrirAchado();
    EXPECT_EQ(mostrados, 0);
    Ir(ds, "Lançamento de Débito");
    EXPECT_EQ(ds.FieldByName("DATAMODULE").AsString(), fw::PegarNomeClasseLctoCtb(true));
    // The filter is a JSON object of field names and text values, and it names the company
    // together with the entry key.
    EXPECT_EQ(ds.FieldByName("FILTROS").AsString(), R"({"CODIGOEMPRESA":"1","CHAVELCTOCTB":"1"})");
    // Counted before opening, because the parameters used to open the register must not stay
    // behind in the session's selection.
    const auto parametros = sessao.Selecao().GetParams().size();
    p.AbrirAchado();
    // The script holds a reference to the local counter, so it is removed before that counter goes
    // out of scope.
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal({});
    EXPECT_EQ(mostrados, 1);
    EXPECT_EQ(sessao.Selecao().GetParams().size(), parametros);
    // In the browser the register opens fixed on that entry.
    fw::ColetorAberturas coletor;
    p.AbrirAchado();
    auto pedidos = coletor.Retirar();
    ASSERT_EQ(pedidos.size(), 1U);
    auto tela = fw::CriarDMNovo(pedidos[0].classe);
    pedidos[0].preparar(*tela);
    auto& cds = dynamic_cast<fw::TnDMClientDataSet&>(*tela).CDS();
    ASSERT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.FieldByName("CHAVELCTOCTB").AsInt64(), 1);
}

// A date member reaches the register as a date.
TEST_F(AuditoriaContabilTest, OptionFindingOpensTheOptionOfItsDate) {
    // Two options exist, so finding one record at the end proves the date filter. The finding
    // belongs to the option of March 2025, the one with a detail row.
    auto& p = Executada(
        {.sql = {OpcaoCab("2024-01-01"), OpcaoCab("2025-03-01"),
                 OpcaoDet(
                     {.data = "2025-03-01", .inicio = "2025-03-01", .fim = "2025-12-31", .planoRef = "0"})},
         .codigos = "23"});
    auto& ds = p.Resultado("cdsAuditoria");
    ds.Last();
    // The date travels as day/month/year text. 01/03/2025 must arrive as 1 March, not 3 January,
    // which the last check of this test confirms.
    EXPECT_EQ(ds.FieldByName("FILTROS").AsString(), R"({"CODIGOEMPRESA":"1","DATAOPCAO":"01/03/2025"})");
    fw::ColetorAberturas coletor;
    p.AbrirAchado();
    auto pedidos = coletor.Retirar();
    ASSERT_EQ(pedidos.size(), 1U);
    EXPECT_EQ(pedidos[0].classe, "TVornDMOpcaoSpedCtb");
    auto tela = fw::CriarDMNovo(pedidos[0].classe);
    pedidos[0].preparar(*tela);
    auto& cds = dynamic_cast<fw::TnDMClientDataSet&>(*tela).CDS();
    ASSERT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.FieldByName("DATAOPCAO").AsData(), fw::Data(2025, 3, 1));
}

TEST_F(AuditoriaContabilTest, ProcessOpensByItsAliases) {
    // Account 11 has movement but no link in plan 3, so check 14 reports it. The plan chosen for
    // the audit must reach the process that fixes the finding.
    auto& p = Executada({.sql = {Lcto(1, "01-10", "11", "21", "5.00")}, .codigos = "14", .plano = "3"});
    auto& ds = p.Resultado("cdsAuditoria");
    Ir(ds, "Conta Contábil nº 11");
    fw::ColetorAberturas coletor;
    p.AbrirAchado();
    auto pedidos = coletor.Retirar();
    ASSERT_EQ(pedidos.size(), 1U);
    EXPECT_EQ(pedidos[0].classe, "TVornDPRelacPlanoReferPlanoEspec");
    // A process takes its values through parameters and not through a record filter, so the
    // request has to say which kind of screen it opens.
    EXPECT_EQ(pedidos[0].tipo, fw::PedidoAbertura::Tipo::Processo);
    auto processo = fw::CriarDMNovo(pedidos[0].classe);
    pedidos[0].preparar(*processo);
    auto& pp = dynamic_cast<fw::TnDMPowerParam&>(*processo);
    EXPECT_EQ(pp.Param("pCodigoEmpresa").GetAsString(), "1");
    EXPECT_EQ(pp.Param("pCodigoPlanoRefer").GetAsString(), "3");
}

// Check 20's members, in capitals, reach the previous-chart maintenance's aliases.
TEST_F(AuditoriaContabilTest, ChartChangeOpensThePreviousChartMaintenance) {
    auto& p = Executada(
        {.sql = {OpcaoCab("2025-01-01"),
                 OpcaoDet(
                     {.data = "2025-01-01", .inicio = "2025-01-01", .fim = "2025-12-31", .mudanca = "1"})},
         .codigos = "20"});
    auto& ds = p.Resultado("cdsAuditoria");
    ds.Last();
    // This finding has no entry key, so the screen must open from the finding's class and filters
    // alone.
    ASSERT_TRUE(ds.FieldByName("ChaveLcto").IsNull());
    fw::ColetorAberturas coletor;
    p.AbrirAchado();
    auto pedidos = coletor.Retirar();
    ASSERT_EQ(pedidos.size(), 1U);
    EXPECT_EQ(pedidos[0].classe, "TVornDPAjustarApelidoPlanoEspec");
    auto processo = fw::CriarDMNovo(pedidos[0].classe);
    pedidos[0].preparar(*processo);
    auto& pp = dynamic_cast<fw::TnDMPowerParam&>(*processo);
    EXPECT_EQ(pp.Param("pCodigoEmpresa").GetAsString(), "1");
    EXPECT_EQ(pp.Param("pCodigoEstab").GetAsString(), "1");
    EXPECT_EQ(pp.Param("pCompetencia").TentarData(), fw::Data(2025, 1, 1));
}

// Person 5 is linked to supplier account 21, whose description differs from the person's name, so
// check 5 reports it. Accounts 13 and 25 are there for the duplicate finding of check 3, opened at
// the end.
TEST_F(AuditoriaContabilTest, RenameAfterThePersonAndFixingScreensOpened) {
    auto& p = Executada(
        {.sql =
             {"INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES (1, 'Grupo')",
              "INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1')",
              "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA, CLASSIFCLIENTE, CLASSIFFORNEC) "
              "VALUES "
              "(1, 1, '1.1.01', '2.1.01')",
              "INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (5, 'Fornecedora Ltda')",
              "INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBFOR) VALUES (1, 5, 21)",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "(1, 13, 2, '1.1.03', 'Caixa'), (1, 25, 1, '2.1', 'Passivo Circulante')",
              // The chart's register renames only an account it would save.
              "UPDATE PLANOESPEC SET TIPOCONTACALC = 1, EMITIRBALANCO = 1, NATURSALDO = -1, CTRLSALDO = 1, "
              "TIPOCOTACAO = 1, COTACAO = 1, CONTAIMOB = '0', TIPOCONTROLECONTABIL = 'LN', "
              "AJUSTEVALORPRESENTE = '0', "
              "AJUSTEPATRIMONIAL = '0', IMPAIRMENT = '0' WHERE CODIGOEMPRESA = "
              "1 AND CONTACTB = 21"},
         .codigos = "5;3"});
    auto& ds = p.Resultado("cdsAuditoria");
    Ir(ds, "Descrição da Conta Contábil");
    // The scripted answer is the index of the choice: 2 leaves the account alone, 1 opens the
    // maintenance process, 0 renames the account after the person. Renaming comes last because it
    // changes the description the other two steps compare.
    dialogos_->Responder("TVornDPAuditoriaContabil.DescricaoConta", 2);
    p.AbrirAchado();
    // Queries the table again on each call, so it sees what was really saved and not the audit's
    // result rows.
    const auto descricao = [&] {
        return fw::ExecutarSQL(sessao.GetConexao(),
                               "SELECT DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = 21")
            ->Valor(0, 0)
            .AsString();
    };
    EXPECT_EQ(descricao(), "Fornecedores");
    // The maintenance process opens on the finding; opening it changes nothing.
    dialogos_->Responder("TVornDPAuditoriaContabil.DescricaoConta", 1);
    EXPECT_NO_THROW(p.AbrirAchado());
    EXPECT_EQ(descricao(), "Fornecedores");
    dialogos_->Responder("TVornDPAuditoriaContabil.DescricaoConta", 0);
    p.AbrirAchado();
    EXPECT_EQ(descricao(), "Fornecedora Ltda");
    // The merge of duplicated accounts opens on the finding and asks which account stays; giving up merges
    // nothing.
    const auto contas = [&] {
        return fw::ExecutarSQL(sessao.GetConexao(), "SELECT COUNT(*) FROM PLANOESPEC")->Valor(0, 0).AsInt();
    };
    const auto antes = contas();
    Ir(ds, "Conta Contábil Duplicada");
    // An empty choice stands for the user giving up.
    dialogos_->ResponderLista("ArrumarContaCtbDuplicadaEscolha", std::nullopt);
    try {
        p.AbrirAchado();
    } catch (const fw::EAbort&) {
    }
    EXPECT_EQ(contas(), antes);
}

} // namespace
} // namespace vorn
