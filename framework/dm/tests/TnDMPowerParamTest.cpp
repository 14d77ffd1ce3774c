// The process module over a demonstration process with an item of every kind, run by name as an engine and
// through its panel: defaults, required items, saved values, cancellation, messages, progress, questions,
// results, actions and named objects.

#include "framework/dm/TnDMPowerParam.h"

#include "framework/base/IniFile.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/dm/TnFrmPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using Textos = std::vector<std::string>;

// Several tests count these 21 items, so adding or removing one means changing the "depois:21" and
// the size checks. Defaults are written as a user would type them, such as "1,5" for 1.5.
// pCodigoEmpresa is required and has no default, so a new instance refuses to run until a test
// sets it.
const DeclaracaoProcesso kDemo{
    .caption = "Processo de Demonstração",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
            {.alias = "pDescricao", .caption = "Descrição", .tipo = TipoItemParam::Texto, .padrao = "Item"},
            {.alias = "pPercentual", .caption = "Percentual", .tipo = TipoItemParam::Numero, .padrao = "1,5"},
            {.alias = "pValorMinimo", .caption = "Valor Mínimo", .tipo = TipoItemParam::Valor, .padrao = "0"},
            {.alias = "pDataInicial",
             .caption = "Data Inicial",
             .dicionario = "DICDATA",
             .padrao = "01/01/2024",
             .requerido = true},
            {.alias = "pDataHora", .caption = "Data e Hora", .tipo = TipoItemParam::DataHora},
            {.alias = "pMesAno", .dicionario = "DICDATAMESANO", .padrao = "03/2024"},
            {.alias = "pAno", .dicionario = "DICANO", .padrao = "2024"},
            {.alias = "pTipoSaldo",
             .caption = "Tipo Saldo",
             .tipo = TipoItemParam::Combo,
             .padrao = "0",
             .reset = "1",
             .listaValores = "Societário=0;Fiscal=1"},
            {.alias = "pRelacionarEstab",
             .caption = "Relacionar Filiais",
             .dicionario = "DICSIMNAO",
             .padrao = "0"},
            {.alias = "pOrigens",
             .caption = "Origens",
             .tipo = TipoItemParam::CheckList,
             .padrao = "M;I",
             .listaValores = "Manual=M;Importado=I;Integrado=W"},
            {.alias = "pContas",
             .caption = "Contas",
             .tipo = TipoItemParam::CheckListAgrupado,
             .listaValores = "Ativo;*Caixa=1;*Bancos=2;Passivo;*Fornecedores=3"},
            {.alias = "pCodigoEstab",
             .caption = "Filiais",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB",
             .regras = {.habilitado = "IGUAL(pRelacionarEstab, 1)",
                        .requerido = "IGUAL(pRelacionarEstab, 1)"}},
            {.alias = "pObservacao", .caption = "Observação", .tipo = TipoItemParam::Memo},
            {.alias = "pHandle", .tipo = TipoItemParam::Oculto},
            {.alias = "pArquivo",
             .caption = "Arquivo",
             .tipo = TipoItemParam::ArquivoAbrir,
             .filtroArquivo = "Texto (*.txt)|*.txt"},
            {.alias = "pArquivoSaida", .caption = "Arquivo de Saída", .tipo = TipoItemParam::ArquivoSalvar},
            {.alias = "pPasta", .caption = "Pasta", .tipo = TipoItemParam::Pasta},
            {.alias = "pQuantidade", .caption = "Quantidade", .tipo = TipoItemParam::Inteiro, .padrao = "3"},
            {.alias = "pPerguntar", .caption = "Confirmar", .dicionario = "DICSIMNAO", .padrao = "0"},
            {.alias = "pTotalGerado",
             .caption = "Total Gerado",
             .tipo = TipoItemParam::Valor,
             .salvar = false},
        },
    .resultados = {{.nome = "cdsResultado",
                    .campos = {{.nome = "ITEM", .tipo = TipoCampo::Integer},
                               {.nome = "DESCRICAO", .tipo = TipoCampo::String, .tamanho = 60},
                               {.nome = "VALOR", .tipo = TipoCampo::FMTBcd, .tamanho = 18, .escala = 2},
                               {.nome = "CODIGOEMPRESA"}}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas", .caption = "Processo de Demonstração", .ordem = 7}},
};

// Writes one result row per item, cancellable between items, and may ask before keeping the rows.
class TVornDPTesteProcesso : public TnDMPowerParam, public IConfigBrevoProcedimento {
public:
    // The hook is installed here because items are built later, during configuration. Setting it
    // afterwards would miss the declared items.
    explicit TVornDPTesteProcesso(Sessao& s) : TnDMPowerParam(s, kDemo) {
        // Fills a hint just where the declaration has none and there is a caption to build it
        // from. pPercentual becomes "Informe Percentual", while pCodigoEmpresa, declared without a
        // caption, is passed over.
        npqPowerParam().SetOnConfigurarFieldDef([](ItemParam& def) {
            if (def.hint.empty() && !def.caption.empty()) def.hint = "Informe " + def.caption;
        });
    }

    // Runs after each item is written.
    std::function<void(int)> aoProcessarItem;
    // Counts runs that got as far as the hook after the transaction. A failed validation, a
    // cancellation or an unanswered question leaves it unchanged, but a run whose rows were
    // discarded by the user still counts.
    int depoisExecutar = 0;
    // Records the configuration and parallel hooks in the order they ran, with the panel's item
    // count where that matters.
    std::vector<std::string> slots;
    // Outcome of the latest parallel run. Null means it succeeded.
    std::exception_ptr erroParalelo;

    // Works on the configs handed in, not on the panel's items. pArquivo becomes optional and
    // hidden, pPasta becomes required although its declaration does not say so, and the other
    // entries keep what the declaration gave them.
    void ConfigurarParamsBrevo(std::vector<ConfigParamJob>& configs) override {
        for (auto& c : configs) {
            if (c.alias == "pArquivo") c.requerido = c.exibido = false;
            if (c.alias == "pPasta") c.requerido = true;
        }
    }
    std::vector<std::string> PegarRelatorios() const override { return {"VornRRDemonstracao"}; }
    std::string GetFormClass() const override { return "TVornFMDemonstracao"; }
    // Stores the error instead of rethrowing it, so the call returns normally and the test can
    // inspect the outcome. Assigning on success too clears the error of an earlier run.
    void OnProcessarResultadoParalelo(std::exception_ptr erro) override {
        erroParalelo = erro;
        slots.push_back("paralelo");
    }

protected:
    // Notes the item count before the declared items exist, which is why the tests expect
    // "antes:0".
    void AntesConfigurar() override {
        TnDMPowerParam::AntesConfigurar();
        slots.push_back("antes:" + std::to_string(Painel().Count()));
    }
    // By now the declared items are in the panel, so the count noted is the full 21.
    void DepoisConfigurar() override {
        TnDMPowerParam::DepoisConfigurar();
        slots.push_back("depois:" + std::to_string(Painel().Count()));
    }
    // The inherited checks go first, so a missing required item is reported before a bad quantity.
    // Zero or less is refused here because the loop in ExecutarProcesso would simply produce
    // nothing. EnParam carries the alias, which lets the caller point at the item at fault.
    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        if (Param("pQuantidade").GetAsInteger() <= 0)
            throw EnParam("pQuantidade", "A quantidade deve ser maior que zero");
    }
    void DepoisExecutareFecharTransacao() override {
        TnDMPowerParam::DepoisExecutareFecharTransacao();
        ++depoisExecutar;
    }
    // Reads the parameters, writes the rows while adding up their values, optionally asks whether
    // to keep them, and finally publishes the total in pTotalGerado. It relies on ValidarDado
    // having rejected a quantity below 1.
    void ExecutarProcesso() override {
        auto& ds = Resultado("cdsResultado");
        // Rows of the previous run are still in the dataset. Without this a run of 3 followed by a
        // run of 1 would leave 4 rows instead of 1.
        ds.EmptyDataSet();
        const int quantidade = Param("pQuantidade").GetAsInteger();
        const auto empresa = Param("pCodigoEmpresa").GetAsInt64();
        // The total equals the number of items and the loop advances by one per item, so a
        // complete run ends with position equal to total.
        Progresso().Iniciar(quantidade, "Gerando itens");
        // The returned node number is passed as the parent of the item messages below, which puts
        // them under this heading in the tree.
        const int titulo = MsgTree(77, "Empresa " + std::to_string(empresa));
        Decimal total;
        for (int i = 1; i <= quantidade; ++i) {
            // Checked before the item is written, so a cancelled run keeps whole rows: a cancel
            // during item 2 is noticed at the start of item 3, with two rows posted.
            VerificarCancelamento();
            // With the default percentage of 1.5 the items are worth 1.5, 3 and 4.5, which read
            // back as 1.50, 3.00 and 4.50 from the field of scale 2.
            const Decimal valor = Param("pPercentual").GetAsDecimal() * Decimal(i);
            ds.Append();
            ds.FieldByName("ITEM").SetValue(i);
            ds.FieldByName("DESCRICAO").SetValue(Param("pDescricao").GetAsString() + " " + std::to_string(i));
            ds.FieldByName("VALOR").SetValue(valor);
            ds.FieldByName("CODIGOEMPRESA").SetValue(empresa);
            ds.Post();
            total = total + valor;
            MsgTree(TipoMensagem::Informacao, "Item " + std::to_string(i) + " gerado", titulo);
            Progresso().Avancar(1, "Item " + std::to_string(i));
            // Called after Post and after the progress step, so a test that cancels here at item i
            // finds exactly i rows.
            if (aoProcessarItem) aoProcessarItem(i);
        }
        // Answer 0 is the first button, "Sim"; anything else discards the rows. The question is
        // not even raised while pPerguntar is off, so the default panel runs without a dialog.
        // Scripted answers are matched by the id given as last argument, so renaming it breaks
        // them.
        if (Param("pPerguntar").GetAsBool() &&
            nMessageDlg("Manter os itens gerados?", TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "TVornDPTesteProcesso.Manter") != 0) {
            // Discarding is a normal end of the run, not an error: it leaves a warning and returns
            // before pTotalGerado is set, so that item keeps whatever it held before.
            ds.EmptyDataSet();
            Msg(TipoMensagem::Aviso, "Itens descartados");
            return;
        }
        // The total goes back into a parameter so callers can read it after the run. For the
        // default three items it is 1.5 + 3 + 4.5 = 9.
        Param("pTotalGerado").SetValue(total.ToString());
        Msg(TipoMensagem::Sucesso, "Processo concluído");
    }
};

// Registers the class during static initialisation, which is what lets the tests create it by name
// and find its menu action. It must stay below kDemo: objects in one source file are initialised
// from top to bottom, and this one reads the declaration.
static const RegistrarClasse<TVornDPTesteProcesso> regDemo{"TVornDPTesteProcesso", "TnDMPowerParam",
                                                           AcoesDoProcesso(kDemo, "TVornDPTesteProcesso")};

// Gives every test its own database, session and scripted dialogs.
class TnDMPowerParamTest : public ::testing::Test {
protected:
    // The session takes ownership of the dialogs, so a raw pointer is kept for scripting answers
    // later. It is valid just as long as the session holds that object; a test that calls
    // SetDialogos again must stop using it.
    void SetUp() override {
        auto d = std::make_unique<DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    // Creates the module through the registry rather than with the constructor. The same name and
    // tag give back the same instance, so a test that needs two separate ones has to pass
    // different tags.
    TVornDPTesteProcesso& Criar(std::string_view tag = {}) {
        return CriarDMComo<TVornDPTesteProcesso>("TVornDPTesteProcesso", nullptr, tag);
    }

    // Values are compared as text, which also checks how each field type formats them, such as
    // "1.50" for a scale of 2.
    static Textos Coluna(TnClientDataSet& ds, std::string_view campo) {
        Textos valores;
        ds.ForEach([&](TnClientDataSet& d) { valores.push_back(d.FieldByName(campo).AsString()); });
        return valores;
    }

    // "[tipo] texto" per node, children indented.
    static Textos Arvore(const TnControleMensagem& m, int no = TnControleMensagem::Raiz, int nivel = 0) {
        // Walks the tree depth first, placing the lines of a node's children right after its own,
        // two spaces deeper per level. An item under a heading gives "  [3] Item 1 gerado".
        Textos linhas;
        for (int filho : m.Filhos(no)) {
            const auto& n = m.GetNo(filho);
            linhas.push_back(std::string(static_cast<std::size_t>(nivel) * 2, ' ') + "[" +
                             std::to_string(static_cast<int>(n.tipo)) + "] " + n.texto);
            for (auto& l : Arvore(m, filho, nivel + 1))
                linhas.push_back(std::move(l));
        }
        return linhas;
    }

    // Declaration order matters here: the session is built on this database's connection and the
    // scope on the session. They are destroyed in reverse, so the connection's owner goes last.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    DialogosRoteirizados* dialogos = nullptr;
};

// Uses the process through the base type alone, as a caller that knows nothing but the class name
// would. It covers defaults, one full run with its rows, messages and progress, a second run on
// the same instance, and instances told apart by tag.
TEST_F(TnDMPowerParamTest, MotorPorNomeComPadroesResultadoMensagensEProgresso) {
    auto& p = CriarDMComo<TnDMPowerParam>("TVornDPTesteProcesso", nullptr, "Motor");
    EXPECT_EQ(p.NomeClasse(), "TVornDPTesteProcesso");
    EXPECT_EQ(p.PegarVerificaSelecao(), "CodigoEmpresa");
    EXPECT_EQ(p.GetFormClass(), "TVornFMDemonstracao");
    EXPECT_EQ(p.PegarRelatorios(), Textos{"VornRRDemonstracao"});
    EXPECT_EQ(p.Painel().Caption(), "Processo de Demonstração");
    EXPECT_EQ(&p.Componente<TnpqPowerParam>("npqPowerParam"), &p.Painel());

    // Defaults, as text and typed.
    EXPECT_EQ(p.Param("pCodigoEmpresa").GetAsString(), "");
    EXPECT_EQ(p.Param("pDescricao").GetAsString(), "Item");
    // The default is declared with a decimal comma, "1,5", and must be read as one and a half.
    EXPECT_EQ(p.Param("pPercentual").GetAsDecimal(), Decimal::Parse("1.5"));
    EXPECT_EQ(p.Param("pDataInicial").GetAsDate(), Data(2024, 1, 1));
    // An item without a day holds the first day of its period: "03/2024" gives 1 March 2024, and
    // the year item "2024" gives 1 January 2024.
    EXPECT_EQ(p.Param("pMesAno").GetAsDate(), Data(2024, 3, 1));
    EXPECT_EQ(p.Param("pAno").GetAsDate(), Data(2024, 1, 1));
    EXPECT_EQ(p.Param("pOrigens").Marcados(), (Textos{"M", "I"}));
    EXPECT_FALSE(p.Param("pRelacionarEstab").GetAsBool());
    EXPECT_EQ(p.Param("pQuantidade").GetAsInteger(), 3);
    // ConfigurarFieldDef saw each declaration before its item was built.
    EXPECT_EQ(p.Param("pPercentual").Hint(), "Informe Percentual");
    // The hint hook left this one alone because its declaration has no caption, so the text must
    // come from elsewhere than the hook.
    EXPECT_EQ(p.Param("pCodigoEmpresa").Hint(), "Informe o código da empresa");

    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pDescricao").SetValue("Linha");
    p.Executar();

    auto& cds = p.Componente<TnClientDataSet>("cdsResultado");
    EXPECT_EQ(Coluna(cds, "DESCRICAO"), (Textos{"Linha 1", "Linha 2", "Linha 3"}));
    EXPECT_EQ(Coluna(cds, "VALOR"), (Textos{"1.50", "3.00", "4.50"}));
    EXPECT_EQ(Coluna(cds, "CODIGOEMPRESA"), (Textos{"1", "1", "1"}));
    // The result declares this field by name alone, yet it must come out with a readable label.
    EXPECT_EQ(cds.FieldByName("CODIGOEMPRESA").DisplayLabel(), "Empresa");
    EXPECT_EQ(p.Param("pTotalGerado").GetAsDecimal(), Decimal::Parse("9"));

    // The heading (kind 77) holds the items; the closing line sits at the root.
    EXPECT_EQ(Arvore(p.ControleMensagem()),
              (Textos{"[77] Empresa 1", "  [3] Item 1 gerado", "  [3] Item 2 gerado", "  [3] Item 3 gerado",
                      "[5] Processo concluído"}));
    EXPECT_FALSE(p.GetMsgTreeLista().TemErro());
    // The session's own tree is left alone.
    EXPECT_TRUE(sessao.ControleMensagem().Filhos().empty());

    // Casting to a reference throws if the engine's progress is of another type, so a change there
    // fails the test instead of passing unnoticed.
    const auto& progresso = dynamic_cast<const ProgressoMemoria&>(p.Progresso());
    EXPECT_EQ(progresso.Total(), 3);
    EXPECT_EQ(progresso.Posicao(), 3);
    // One text from Iniciar and then one per Avancar, in order.
    EXPECT_EQ(progresso.Textos(), (Textos{"Gerando itens", "Item 1", "Item 2", "Item 3"}));

    // A second run starts a new tree and a new progress.
    p.Param("pQuantidade").SetAsInteger(1);
    p.Executar();
    // The three lines are the heading, the single item and the closing message. A tree carried
    // over from the first run would have more.
    EXPECT_EQ(Arvore(p.ControleMensagem()).size(), 3u);
    EXPECT_EQ(dynamic_cast<const ProgressoMemoria&>(p.Progresso()).Total(), 1);
    EXPECT_EQ(cds.RecordCount(), 1);

    // Another tag is another instance; freeing by name and tag frees only that one.
    auto& outra = CriarDMComo<TnDMPowerParam>("TVornDPTesteProcesso", nullptr, "Outra");
    EXPECT_NE(&outra, &p);
    // The class name is also found without its leading T, and yields the instance that already
    // exists for this tag.
    EXPECT_EQ(&CriarDMComo<TnDMPowerParam>("VornDPTesteProcesso", nullptr, "Motor"), &p);
    // From here on p refers to a destroyed module and must not be touched.
    DestruirDM("TVornDPTesteProcesso", "Motor");
    // The search by class name gives no tag, so it finds the one instance left.
    EXPECT_EQ(FindGlobalDataModule("TVornDPTesteProcesso"), &outra);
    DestruirDM("TVornDPTesteProcesso", "Outra");
    EXPECT_EQ(FindGlobalDataModule("TVornDPTesteProcesso"), nullptr);
}

TEST_F(TnDMPowerParamTest, SlotsDeConfiguracaoEmOrdem) {
    auto& p = Criar();
    // AntesConfigurar before the declared items, DepoisConfigurar after them.
    EXPECT_EQ(p.slots, (Textos{"antes:0", "depois:21"}));
    // A process not created by name is configured on first use of its panel.
    TVornDPTesteProcesso avulso(sessao);
    // Construction alone must not configure. Virtual calls made from a base constructor would not
    // reach the overrides of this class, so configuration waits until the panel is first needed.
    EXPECT_TRUE(avulso.slots.empty());
    EXPECT_EQ(avulso.Param("pQuantidade").GetAsInteger(), 3);
    EXPECT_EQ(avulso.slots, (Textos{"antes:0", "depois:21"}));
}

// Breaks one item at a time and expects the run to stop before anything is written, with the error
// naming the item. It then checks an item that becomes required by a rule.
TEST_F(TnDMPowerParamTest, ItemRequeridoVazioImpedeAExecucao) {
    auto& p = Criar();
    struct Caso {
        const char* alias;
        const char* valor;
        const char* item;
        const char* mensagem;
    };
    // Each case empties or breaks one item of an otherwise good panel.
    for (const auto& c : {Caso{"pCodigoEmpresa", "", "pCodigoEmpresa", "Informe Empresa"},
                          Caso{"pDataInicial", " ", "pDataInicial", "Informe Data Inicial"},
                          Caso{"pQuantidade", "0", "pQuantidade", "A quantidade deve ser maior que zero"},
                          // A combo value outside its list is no choice at all.
                          Caso{"pTipoSaldo", "2", "pTipoSaldo",
                               "Tipo Saldo: \"2\" não é uma das opções: 0 (Societário), 1 (Fiscal)"}}) {
        SCOPED_TRACE(c.alias);
        // Puts good values back before breaking the case's own item, since the previous case left
        // a bad one behind.
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pDataInicial").SetValue("01/01/2024");
        p.Param("pQuantidade").SetValue("2");
        p.Param("pTipoSaldo").SetValue("0");
        // These bad values are accepted when set and refused when the process runs. SetValue comes
        // last so it overrides the good value given above.
        p.Param(c.alias).SetValue(c.valor);
        // Runs each case both directly and through the action, whose name is given in lower case,
        // to show that the action does not bypass validation.
        for (const bool pelaAcao : {false, true}) {
            try {
                if (pelaAcao)
                    p.ExecutarAction("actsalvarprocesso");
                else
                    p.Executar();
                // FAIL returns from the whole test, so a run that is wrongly accepted also skips
                // the remaining cases.
                FAIL() << "executou";
            } catch (const EnParam& e) {
                EXPECT_EQ(e.Item(), c.item);
                EXPECT_EQ(std::string(e.what()), c.mensagem);
            }
        }
        // Validation comes before ExecutarProcesso, so there are no rows and the hook after the
        // transaction was not reached.
        EXPECT_EQ(p.Resultado("cdsResultado").RecordCount(), 0);
        EXPECT_EQ(p.depoisExecutar, 0);
    }

    // A rule makes the establishments required once they are related.
    p.Param("pQuantidade").SetValue("2");
    // The last case left the combo at "2", which is not among its options. The runs below would
    // fail on it instead of on pCodigoEstab.
    p.Param("pTipoSaldo").SetValue("1");
    // pRelacionarEstab still has its default "0", so the rule IGUAL(pRelacionarEstab, 1) is false
    // and the item is both disabled and optional.
    EXPECT_FALSE(p.Param("pCodigoEstab").Habilitado());
    p.Param("pRelacionarEstab").SetValue("1");
    EXPECT_TRUE(p.Param("pCodigoEstab").Habilitado());
    try {
        p.Executar();
        FAIL() << "executou sem filiais";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.Item(), "pCodigoEstab");
    }
    // A malformed selection is refused as soon as it is set, unlike the combo value above, which
    // waits for the run.
    EXPECT_THROW(p.Param("pCodigoEstab").SetValue("1..x"), EnParam);
    // A selection may mix single codes and ranges, separated by semicolons.
    p.Param("pCodigoEstab").SetValue("1;3..5");
    p.Executar();
    EXPECT_EQ(p.depoisExecutar, 1);
}

// Cancels from inside a run in two ways, through the action and through the progress. The hook
// fires after an item is posted, so the row counts show where each run stopped.
TEST_F(TnDMPowerParamTest, CancelamentoEntreItens) {
    auto& p = Criar();
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pQuantidade").SetValue("5");
    p.aoProcessarItem = [&](int i) {
        if (i == 2) {
            EXPECT_TRUE(p.ExecutarAction("ActCancelarProcesso"));
        }
    };
    // Item 2 asks for the cancel and the check ahead of item 3 throws, so 2 of the 5 rows remain.
    EXPECT_THROW(p.Executar(), EnOperacaoCancelada);
    EXPECT_TRUE(p.Cancelado());
    EXPECT_EQ(p.Resultado("cdsResultado").RecordCount(), 2);
    EXPECT_EQ(p.depoisExecutar, 0);

    // A new run starts uncancelled; a cancel through the progress stops it too.
    p.aoProcessarItem = [&](int i) {
        if (i == 4) p.Progresso().Cancelar();
    };
    EXPECT_THROW(p.Executar(), EnOperacaoCancelada);
    // Four rows and not six: the new run emptied the result before writing its own. Reaching item
    // 4 also shows that the earlier cancel was not carried over.
    EXPECT_EQ(p.Resultado("cdsResultado").RecordCount(), 4);

    p.aoProcessarItem = nullptr;
    p.Executar();
    EXPECT_FALSE(p.Cancelado());
    EXPECT_EQ(p.Resultado("cdsResultado").RecordCount(), 5);
    EXPECT_EQ(p.depoisExecutar, 1);
}

// Takes the same question through scripted answers, through dialogs with nobody to reply, and
// through a batch session lacking that answer. In the last two the run must fail instead of
// choosing for the user.
TEST_F(TnDMPowerParamTest, PerguntaRespondidaPorRoteiroEEmUsoDeMotorViraErro) {
    auto& p = Criar();
    p.Param("pCodigoEmpresa").SetValue("2");
    p.Param("pPerguntar").SetValue("1");

    // 1 is the position of "Não" in the button list, so the three rows are written and then
    // discarded. Answer 0 further down keeps them.
    dialogos->Responder("TVornDPTesteProcesso.Manter", 1);
    p.Executar();
    EXPECT_EQ(p.Resultado("cdsResultado").RecordCount(), 0);
    EXPECT_EQ(Arvore(p.ControleMensagem()).back(), "[1] Itens descartados");
    dialogos->Responder("TVornDPTesteProcesso.Manter", 0);
    p.Executar();
    EXPECT_EQ(p.Resultado("cdsResultado").RecordCount(), 3);

    // Engine use: nobody answers, the run stops and its tree says why.
    sessao.SetDialogos(std::make_unique<DialogosMotor>());
    try {
        p.Executar();
        FAIL() << "perguntou sem ninguém para responder";
    } catch (const EPerguntaSemResposta& e) {
        const auto& m = p.ControleMensagem();
        EXPECT_TRUE(m.TemErro());
        EXPECT_EQ(m.Quantidade(TipoMensagem::Erro), 1u);
        const auto& ultimo = m.GetNo(m.Filhos().back());
        EXPECT_EQ(ultimo.tipo, TipoMensagem::Erro);
        EXPECT_EQ(ultimo.texto, e.what());
        // The message has to carry the question's id, because that is the key under which an
        // answer would be supplied.
        EXPECT_NE(ultimo.texto.find("TVornDPTesteProcesso.Manter"), std::string::npos) << ultimo.texto;
    }
    // Counts the discarded run and the kept one. The run stopped by the question does not reach
    // the hook.
    EXPECT_EQ(p.depoisExecutar, 2);

    // The same in a batch session without that answer.
    sessao.SetDialogos(std::make_unique<DialogosLote>(std::map<std::string, std::string>{}));
    EXPECT_THROW(p.Executar(), EPerguntaSemResposta);
    EXPECT_TRUE(p.ControleMensagem().TemErro());
}

// Saved values are filed per user and per class, not per instance, so what "Tela" saves can be
// loaded by "Outra". The test follows them through saving, loading, a hand-edited file and
// clearing.
TEST_F(TnDMPowerParamTest, ValoresGuardadosPorClasseEAlias) {
    teste::PastaTemporaria pasta;
    // Sends the user files to the temporary folder for the length of the test. It is declared
    // after the folder so that it is undone first.
    teste::PastaDadosTeste dados(pasta.Caminho());
    // The user's code becomes part of the file's path, as the "usuarios/7" folder below shows.
    sessao.GetUsuario().codigo = 7;

    auto& p = Criar("Tela");
    p.Param("pDescricao").SetValue("Guardado");
    p.Param("pTipoSaldo").SetValue("1");
    p.Param("pOrigens").SetValue("W");
    p.Param("pHandle").SetValue("123");
    p.Param("pTotalGerado").SetValue("99");
    p.DisplayParamsSave();

    const auto arquivo = pasta.Caminho() / "usuarios" / "7" / "Vorn.ini";
    const auto texto = teste::PastaTemporaria::Ler(arquivo);
    EXPECT_NE(texto.find("[TVornDPTesteProcesso]\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("pDescricao=Guardado\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("pOrigens=W\n"), std::string::npos) << texto;
    // Hidden items and items that opt out stay out.
    EXPECT_EQ(texto.find("pHandle"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("pTotalGerado"), std::string::npos) << texto;

    auto& outra = Criar("Outra");
    // Creating an instance does not load saved values by itself; it shows the default until
    // DisplayParamsLoad is called.
    EXPECT_EQ(outra.Param("pDescricao").GetAsString(), "Item");
    outra.DisplayParamsLoad();
    EXPECT_EQ(outra.Param("pDescricao").GetAsString(), "Guardado");
    EXPECT_EQ(outra.Param("pTipoSaldo").GetAsString(), "1");
    // Set to "123" in the other instance but never written to the file, so loading leaves it
    // empty.
    EXPECT_EQ(outra.Param("pHandle").GetAsString(), "");
    EXPECT_EQ(outra.Param("pTotalGerado").GetAsString(), "");

    // A text the item no longer accepts is skipped; the others load.
    {
        // Edits the file as if by hand, inside its own block so the IniFile object is gone before
        // the module reads the file again.
        IniFile ini(arquivo);
        ini.GravarString("TVornDPTesteProcesso", "pCodigoEstab", "1..");
        ini.GravarString("TVornDPTesteProcesso", "pDescricao", "Editado");
        ini.Salvar();
    }
    // A known value is set first so that skipping can be seen: the unfinished range "1.." must
    // neither replace the 4 nor clear it.
    outra.Param("pCodigoEstab").SetValue("4");
    outra.DisplayParamsLoad();
    EXPECT_EQ(outra.Param("pCodigoEstab").GetAsString(), "4");
    EXPECT_EQ(outra.Param("pDescricao").GetAsString(), "Editado");

    // Clearing erases the class's section and puts the reset values back (the default where none is given).
    outra.LimparParamsINI();
    EXPECT_EQ(outra.Param("pDescricao").GetAsString(), "Item");
    EXPECT_EQ(outra.Param("pTipoSaldo").GetAsString(), "1");
    EXPECT_EQ(outra.Param("pOrigens").GetAsString(), "M;I");
    EXPECT_EQ(teste::PastaTemporaria::Ler(arquivo).find("TVornDPTesteProcesso"), std::string::npos);
    // A new instance loading after the clear shows that nothing of the class is left to read.
    auto& terceira = Criar("Terceira");
    terceira.DisplayParamsLoad();
    EXPECT_EQ(terceira.Param("pDescricao").GetAsString(), "Item");
}

// Covers the actions of a process: lookup in any case, running, rebinding, adding and disabling.
// An unknown name throws when executed, while a disabled action just returns false.
TEST_F(TnDMPowerParamTest, AcoesDoProcesso) {
    auto& p = Criar();
    p.Param("pCodigoEmpresa").SetValue("1");
    EXPECT_EQ(&p.Componente<TnActionList>("nActionList"), &p.ActionList());
    ASSERT_NE(p.FindAction("ACTSALVARPROCESSO"), nullptr);
    ASSERT_NE(p.FindAction("actcancelarprocesso"), nullptr);
    EXPECT_EQ(p.FindAction("actNada"), nullptr);
    EXPECT_THROW(p.ExecutarAction("actNada"), ENError);

    EXPECT_TRUE(p.ExecutarAction("ActSalvarProcesso"));
    EXPECT_EQ(p.depoisExecutar, 1);

    // Rebinding: the panel's run command now does the unit's own thing.
    int gravacoes = 0;
    // The new handler replaces the built-in one instead of joining it: gravacoes goes up while
    // depoisExecutar stays at 1, so the process itself did not run.
    p.FindAction("ActSalvarProcesso")->SetOnExecute([&](TnAction&) { ++gravacoes; });
    EXPECT_TRUE(p.ExecutarAction("ActSalvarProcesso"));
    EXPECT_EQ(gravacoes, 1);
    EXPECT_EQ(p.depoisExecutar, 1);

    int proprias = 0;
    p.AddAction("actAbrirLcto", "Abrir Lançamento", [&](TnAction&) { ++proprias; });
    // Names differing in case alone count as the same action, so the second one is refused.
    EXPECT_THROW(p.AddAction("ACTABRIRLCTO", "Outra", {}), ENError);
    EXPECT_TRUE(p.ExecutarAction("actabrirlcto"));
    EXPECT_EQ(proprias, 1);

    p.DesabilitarActionExecutar();
    // Disabling also covers a rebound action: the handler installed above is not called and
    // gravacoes stays at 1.
    EXPECT_FALSE(p.ExecutarAction("ActSalvarProcesso"));
    EXPECT_EQ(gravacoes, 1);
}

// Objects are kept under a key that ignores case, together with their type. Asking for another
// type, for an unknown key, or storing a null pointer is an error.
TEST_F(TnDMPowerParamTest, ObjetosNomeados) {
    auto& p = Criar();
    auto lista = std::make_shared<std::vector<std::string>>(Textos{"VALORSALDO"});
    p.SetObjeto("pCamposAvaliaMovimentoZero", lista);
    // Comparing addresses shows that the module hands out the very object that was published, not
    // a copy.
    EXPECT_EQ(&p.GetObjeto<std::vector<std::string>>("PCAMPOSAVALIAMOVIMENTOZERO"), lista.get());
    EXPECT_TRUE(p.TemObjeto("pcamposavaliamovimentozero"));
    try {
        p.GetObjeto<int>("pCamposAvaliaMovimentoZero");
        FAIL() << "tipo errado";
    } catch (const ENError& e) {
        // The error spells the key as the caller did, so the failing request can be found.
        EXPECT_NE(std::string(e.what()).find("pCamposAvaliaMovimentoZero"), std::string::npos) << e.what();
    }
    EXPECT_THROW(p.GetObjeto<int>("pNada"), ENError);
    EXPECT_THROW(p.SetObjeto("pNulo", std::shared_ptr<int>()), ENError);

    // Same key, other case: replaced. The module shares ownership with the publisher.
    p.SetObjeto("PCAMPOSAVALIAMOVIMENTOZERO", std::make_shared<int>(5));
    EXPECT_EQ(p.GetObjeto<int>("pCamposAvaliaMovimentoZero"), 5);
    // The count falls back to 1 because replacing the entry released the module's share of the
    // list. A higher count would mean the old object is still held somewhere.
    EXPECT_EQ(lista.use_count(), 1);
    p.RemoverObjeto("pCamposAvaliaMovimentoZero");
    EXPECT_FALSE(p.TemObjeto("pCamposAvaliaMovimentoZero"));
}

// Results published beside the declared ones: found by id in any case, kept alive by the publication after
// the publisher lets go of them, replaced as a whole, and refused whole when one is wrong.
TEST_F(TnDMPowerParamTest, ResultadosPublicados) {
    auto& p = Criar();
    EXPECT_TRUE(ResultadosPublicadosDo(p).empty());
    auto ds = std::make_shared<TnClientDataSet>("Cds1");
    auto grade = std::make_shared<TnGerentecxGrid>("Grid1", *ds);
    // A weak pointer observes the dataset without keeping it alive, so it tells whether the
    // publication alone does so.
    std::weak_ptr<TnClientDataSet> vigia = ds;
    PublicarResultados(
        p, {{.id = "Cds1", .caption = "Empresa 1 - Alfa", .empresa = 1, .dados = ds, .grade = grade}});
    ds.reset();
    grade.reset();
    const auto* achado = AcharResultadoPublicado(p, "CDS1");
    ASSERT_NE(achado, nullptr);
    EXPECT_EQ(achado->caption, "Empresa 1 - Alfa");
    // The grid was built on a reference to the dataset, so the publication must hold that same
    // dataset for the grid to stay usable.
    EXPECT_EQ(&achado->grade->DataSet(), achado->dados.get());
    EXPECT_FALSE(vigia.expired());

    auto outro = std::make_shared<TnClientDataSet>("Outro");
    const auto gradeDeOutro = std::make_shared<TnGerentecxGrid>("GridOutro", *outro);
    // Each entry breaks one rule of publishing. Ids are compared without case, both among
    // themselves ("Cds2" and "cds2") and against declared results ("CDSRESULTADO" and
    // cdsResultado), and a grid must show the dataset it is published with.
    const struct {
        const char* caso;
        ResultadosPublicados resultados;
    } recusados[] = {
        {"sem id", {{.id = "", .dados = outro}}},
        {"sem dados", {{.id = "Cds2"}}},
        {"id repetido", {{.id = "Cds2", .dados = outro}, {.id = "cds2", .dados = outro}}},
        {"nome de resultado declarado", {{.id = "CDSRESULTADO", .dados = outro}}},
        {"grade de outro conjunto",
         {{.id = "Cds2", .dados = std::make_shared<TnClientDataSet>("Cds2"), .grade = gradeDeOutro}}},
    };
    for (const auto& r : recusados) {
        EXPECT_THROW(PublicarResultados(p, r.resultados), ENError) << r.caso;
        // Nothing replaced.
        EXPECT_NE(AcharResultadoPublicado(p, "Cds1"), nullptr) << r.caso;
    }

    PublicarResultados(p, {{.id = "Cds2", .caption = "Empresa 2", .empresa = 2, .dados = outro}});
    EXPECT_EQ(AcharResultadoPublicado(p, "Cds1"), nullptr);
    // Replacing the publication frees the old dataset and grid, so the pointer in achado is no
    // longer usable at this point.
    EXPECT_TRUE(vigia.expired());
    ASSERT_EQ(ResultadosPublicadosDo(p).size(), 1u);
    LimparResultadosPublicados(p);
    EXPECT_TRUE(ResultadosPublicadosDo(p).empty());
}

// Filter cards pick rows by a field of their result, hidden or not: a field the result lacks is a
// declaration error found when the result is created.
TEST_F(TnDMPowerParamTest, CartoesFiltroPorUmCampoDoResultado) {
    // The card asks for MES while the result has just PERIODO, which makes the declaration wrong
    // from the start.
    ResultadoProcesso resultado{.nome = "cdsMeses",
                                .campos = {{.nome = "PERIODO", .tipo = TipoCampo::Integer}},
                                .cartoesFiltro = CartoesFiltro{.titulo = "Período", .campo = "MES"}};
    TnClientDataSet semCampo("cdsMeses");
    EXPECT_THROW(CriarResultado(resultado, semCampo), ENError);
    // Given in lower case on purpose: the field is matched to PERIODO without regard to case.
    resultado.cartoesFiltro->campo = "periodo";
    // A second dataset is used so that the refused creation cannot influence this one.
    TnClientDataSet comCampo("cdsMeses");
    EXPECT_NO_THROW(CriarResultado(resultado, comCampo));
}

// ExecutarParalelo reports through OnProcessarResultadoParalelo instead of throwing. The test
// reads the outcome right after the call, so the slot must have been called by then.
TEST_F(TnDMPowerParamTest, ExecucaoParalelaEntregaOResultadoAoSlot) {
    auto& p = Criar();
    p.ExecutarParalelo();
    ASSERT_TRUE(p.erroParalelo);
    // pCodigoEmpresa was left empty, so the validation error arrives through the slot with its
    // original type intact.
    EXPECT_THROW(std::rethrow_exception(p.erroParalelo), EnParam);
    p.Param("pCodigoEmpresa").SetValue("1");
    p.ExecutarParalelo();
    EXPECT_FALSE(p.erroParalelo);
    EXPECT_EQ(p.slots.back(), "paralelo");
    EXPECT_EQ(p.Resultado("cdsResultado").RecordCount(), 3);

    // The inherited slot hands the error back to the caller.
    p.ExecutarExterno();
    // The successful parallel run and the external run count; the first parallel run failed
    // validation and does not.
    EXPECT_EQ(p.depoisExecutar, 2);
    EXPECT_THROW(p.Resultado("cdsNada"), ENError);
    EXPECT_THROW(p.Componente<TnClientDataSet>("cdsNada"), ENError);
}

// A remote call names its parameters by alias, and they are set on the panel before the run.
// Numbers and text are both accepted, as with 3 and "1" here.
TEST_F(TnDMPowerParamTest, ExecutarPeloClienteWeb) {
    auto& p = Criar();
    const auto resposta =
        p.ChamarMetodo("Executar", {{"pCodigoEmpresa", 3}, {"pDescricao", "Web"}, {"pQuantidade", "1"}});
    EXPECT_EQ(p.Param("pCodigoEmpresa").GetAsString(), "3");
    EXPECT_EQ(resposta["temErro"], false);
    EXPECT_EQ(Coluna(p.Resultado("cdsResultado"), "DESCRICAO"), Textos{"Web 1"});
    // An alias the panel does not have is refused rather than ignored.
    EXPECT_THROW(p.ChamarMetodo("Executar", {{"pNada", 1}}), ENError);
    // The panel's JSON includes hidden items too, so the count is the full 21, unlike the form,
    // which has no editor for pHandle.
    EXPECT_EQ(p.Painel().ParaJson()["itens"].size(), 21u);
}

// Checks two things derived from the declaration: the menu action, named "act" plus the class
// name, and the parameter settings of a job after the process has adjusted them.
TEST_F(TnDMPowerParamTest, AcaoDoMenuEConfiguracaoDeJob) {
    const auto acoes = TodasAcoes({1});
    const auto it = std::find_if(acoes.begin(), acoes.end(),
                                 [](const AcaoMenu& a) { return a.nome == "actTVornDPTesteProcesso"; });
    ASSERT_NE(it, acoes.end());
    EXPECT_EQ(it->categoria, "30 Consultas");
    EXPECT_EQ(it->caption, "Processo de Demonstração");
    EXPECT_EQ(it->verificaSelecao, "CodigoEmpresa");
    EXPECT_EQ(it->ordem, 7);

    auto& p = Criar();
    auto configs = p.Painel().ConfigsJob();
    // Looks for the interface at run time, since a process is free not to implement it. The
    // pointer would then be null.
    auto* brevo = dynamic_cast<IConfigBrevoProcedimento*>(&p);
    ASSERT_NE(brevo, nullptr);
    brevo->ConfigurarParamsBrevo(configs);
    // Returns a copy of the entry as it stands at the time of the call, so it is used after
    // ConfigurarParamsBrevo has made its changes.
    const auto config = [&](std::string_view alias) {
        return *std::find_if(configs.begin(), configs.end(), [&](const auto& c) { return c.alias == alias; });
    };
    EXPECT_FALSE(config("pArquivo").requerido);
    EXPECT_FALSE(config("pArquivo").exibido);
    EXPECT_TRUE(config("pPasta").requerido);
    // Not touched by the hook, so the value comes from the item's declaration.
    EXPECT_TRUE(config("pCodigoEmpresa").requerido);
    EXPECT_EQ(config("pQuantidade").padrao, "3");
}

// An item added after configuration must behave like a declared one: found in any case, unique by
// alias and checked when required.
TEST_F(TnDMPowerParamTest, ParametroAdicionadoEmTempoDeExecucao) {
    auto& p = Criar();
    auto& novo = p.Painel().AddParam({.alias = "pExtra", .caption = "Extra", .requerido = true});
    EXPECT_EQ(&p.Param("PEXTRA"), &novo);
    EXPECT_THROW(p.Painel().AddParam({.alias = "pDescricao"}), ENError);
    // With the company filled in, pExtra is the sole required item still empty, so the error can
    // be about nothing else.
    p.Param("pCodigoEmpresa").SetValue("1");
    try {
        p.Executar();
        FAIL() << "executou sem o item novo";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.Item(), "pExtra");
    }
    try {
        p.Param("pInexistente");
        FAIL() << "alias desconhecido";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("pInexistente"), std::string::npos) << e.what();
    }
}

// Drives the process through its form as a user would: editors per item, rules reacting to input,
// the run button, and the result in its grid.
TEST_F(TnDMPowerParamTest, ProcessoPeloSeuFormulario) {
    auto& p = Criar("Tela");
    // Casting the address yields null for a form of another kind, which the assertion below
    // reports.
    auto* form = dynamic_cast<TnFrmPowerParam*>(&ShowForm(p));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), "Processo de Demonstração");
    // One editor per item that is not hidden, bound by alias, of the item's kind.
    EXPECT_EQ(form->Editor("pHandle"), nullptr);
    ASSERT_NE(form->Editor("pTipoSaldo"), nullptr);
    EXPECT_EQ(form->Editor("pTipoSaldo")->Tipo(), "ComboBox");
    EXPECT_EQ(form->Editor("pDescricao")->Item(), "pDescricao");
    EXPECT_EQ(form->Editor("pDescricao")->Valor().AsString(), "Item");
    EXPECT_TRUE(form->Editor("pCodigoEmpresa")->Requerido());

    // Rules follow what is typed on the form.
    EXPECT_FALSE(form->Editor("pCodigoEstab")->Enabled());
    form->SetValorItem("pRelacionarEstab", "1");
    EXPECT_TRUE(form->Editor("pCodigoEstab")->Enabled());
    EXPECT_TRUE(form->Editor("pCodigoEstab")->Requerido());
    // Switched back so that pCodigoEstab is no longer required; otherwise the successful run
    // further down would be refused for lacking it.
    form->SetValorItem("pRelacionarEstab", "0");

    // The run button runs the process, validation first.
    EXPECT_THROW(form->ClicarToolButton("btnExecutar"), EnParam);
    form->SetValorItem("pCodigoEmpresa", "1");
    EXPECT_TRUE(form->ClicarToolButton("btnExecutar"));
    auto* grid = form->GridResultado("cdsResultado");
    ASSERT_NE(grid, nullptr);
    // The default quantity of 3 gives the total, and a window of 10 lines from the start is wide
    // enough for it.
    EXPECT_EQ(grid->LinhasJson(0, 10)["total"], 3);
    const auto json = form->ParaJson();
    EXPECT_TRUE(json.contains("parametros"));
    // The run leaves its messages in the form's JSON, so an empty list here would mean they never
    // reached the form.
    EXPECT_FALSE(json["mensagens"].empty());
}

} // namespace
} // namespace fw
