/*
 * Loads a company's opening balances into two account trees, lets the user edit values and natures
 * there, and writes the changed accounts back to IMPLSALDOCTB. Carregar copies the parameters into
 * members and fills both trees with controls disabled, which is also the sign for the edit rules
 * to stay out of the way. Afterwards BeforeEdit remembers a row's old value and nature, and
 * BeforePost compares them and marks the row in ALTERADO. Saving posts any open edit, writes the
 * marked rows of both trees in one transaction and runs the process again. Changing the active
 * company or establishment first offers to save what is pending.
 */
#include "entry_views/ledger_processes/VornDPConfigImplantacaoSaldos_U.h"

#include "framework/accounting/TnPlanoSaldo.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <set>

namespace vorn {
namespace {

// Both trees use this layout. ID and IDPARENT build the hierarchy, with 0 as the parent of a root,
// and ALTERADO carries the state that decides whether Gravar looks at the row.
std::vector<fw::CampoResultado> CamposArvoreImplantacaoSaldos() {
    return {{.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint, .caption = "Conta Contábil"},
            {.nome = "TIPO", .tipo = fw::TipoCampo::String, .tamanho = 1, .caption = "S/A"},
            {.nome = "TIPOCONTA", .tipo = fw::TipoCampo::Integer, .caption = "S/A"},
            {.nome = "ClassificacaoConta",
             .tipo = fw::TipoCampo::String,
             .tamanho = 100,
             .caption = "Classificação / Descrição"},
            {.nome = "NATUREZASALDO",
             .tipo = fw::TipoCampo::Integer,
             .caption = "Natureza",
             .dicionario = "NATUREZAIMPLSALDO"},
            {.nome = "TIPOLANCAMENTO", .tipo = fw::TipoCampo::Integer, .caption = "Tipo Lançamento"},
            {.nome = "VALORSALDO",
             .tipo = fw::TipoCampo::FMTBcd,
             .tamanho = 18,
             .escala = 2,
             .caption = "Valor Saldo",
             .formato = "#,##0.00"},
            {.nome = "ID", .tipo = fw::TipoCampo::Largeint, .caption = "Conta"},
            {.nome = "IDPARENT", .tipo = fw::TipoCampo::Largeint, .caption = "Conta Superior"},
            {.nome = "ALTERADO", .tipo = fw::TipoCampo::Integer, .caption = "Alterado"}};
}

// VerificarAlteracaoPendente asks the same question with its own copy of the text, so a new
// wording has to be put in both places.
constexpr const char* kPerguntaPendenteImplantacaoSaldos =
    "Salvar alterações no registro atual antes de fechar?";

// A browser edits the trees' visible fields that are not read-only (the nature and the value) and saves
// them with the screen's save.
fw::ResultadoProcesso ArvoreImplantacaoSaldos(std::string nome) {
    // The save action is referred to by name and must match the one added in CriarAcoes.
    return {.nome = std::move(nome),
            .campos = CamposArvoreImplantacaoSaldos(),
            .edicao = fw::EdicaoResultado{.acaoSalvar = "actSalvarConfiguracoes",
                                          .perguntaFechar = kPerguntaPendenteImplantacaoSaldos}};
}

// The result names MTEhAtivo and MTEhPassivo are also what the search receives as the grid in
// focus, so they cannot be renamed here alone. The balance date is disabled because it is derived
// from the company. The entry type defaults to LN, and Carregar checks the value again against the
// same three codes.
const fw::DeclaracaoProcesso kDeclDPConfigImplantacaoSaldos{
    .caption = "Implantação Saldos Contábeis Tipo Balanço",
    .itens =
        {{.alias = "pCodigoEmpresa", .caption = "Empresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .caption = "Filial", .dicionario = "CODIGOESTAB", .requerido = true},
         {.alias = "pCodigoMoeda", .caption = "Código Moeda", .dicionario = "CODIGOMOEDA", .requerido = true},
         {.alias = "pDataSaldo",
          .caption = "Data Saldo",
          .hint = "Informe a data final",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .habilitado = false},
         {.alias = "pTipoLancamento",
          .caption = "Tipo Lançamento",
          .hint = "Informe o Tipo de Lançamento",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "LN",
          .requerido = true,
          .listaValores = "Normal=LN;Societário=LS;Fiscal=LF;"}},
    .resultados = {ArvoreImplantacaoSaldos("MTEhAtivo"), ArvoreImplantacaoSaldos("MTEhPassivo")},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = "20 Movimentos",
               .caption = "Implantação Saldos Contábeis Tipo Balanço",
               .ordem = 200}},
};

// The tree columns the grids show; a search looks only at these.
constexpr const char* kCamposOcultosImplantacaoSaldos[] = {"TIPOCONTA", "TIPOLANCAMENTO", "ID", "IDPARENT",
                                                           "ALTERADO"};
// Shown both for an empty search text and for a search that reaches the end of the tree.
constexpr const char* kTextoNaoEncontradoImplantacaoSaldos = "Texto não encontrado!!";
// Written only by the load.
constexpr const char* kCamposFixosImplantacaoSaldos[] = {"CONTACTB", "TIPOCONTA", "ClassificacaoConta",
                                                         "TIPO", "TIPOLANCAMENTO"};

// States kept in ALTERADO, where 0 means untouched. Gravar handles the range from 1 to 3, so a new
// state inside or next to that range changes what is written.
constexpr int kInserirImplantacaoSaldos = 1;
constexpr int kAlterarImplantacaoSaldos = 2;
constexpr int kExcluirImplantacaoSaldos = 3;
// Set by the load in a corporate or fiscal view on an account whose balance comes from normal rows
// only. It lies outside the range Gravar writes, so the row is left alone until the user edits it,
// and then it becomes an insertion for the viewed type.
constexpr int kDoNormalImplantacaoSaldos = 4;

// Null counts as 0, so a row without a nature or state can be compared like the others.
int InteiroImplantacaoSaldos(const fw::TnField& f) {
    return f.IsNull() ? 0 : f.AsInteger();
}

// Null counts as zero, which makes an empty value and a typed 0 the same to the edit rules and to
// the save.
fw::Decimal DecimalImplantacaoSaldos(const fw::TnField& f) {
    return f.IsNull() ? fw::Decimal() : f.AsDecimal();
}

// The load's fields, writable while it builds the trees and read-only again afterwards, also on failure.
class EscritaCamposFixosImplantacaoSaldos {
public:
    // Holds plain pointers and owns nothing: both trees must outlive the guard.
    EscritaCamposFixosImplantacaoSaldos(fw::TnClientDataSet& ativo, fw::TnClientDataSet& passivo)
        : arvores_{&ativo, &passivo} {
        Marcar(false);
    }
    // Runs during stack unwinding as well, so a load that throws does not leave the fixed fields
    // open to the user.
    ~EscritaCamposFixosImplantacaoSaldos() { Marcar(true); }
    // Not copyable, because the destructor of a copy would make the fields read-only while the
    // load is still writing them.
    EscritaCamposFixosImplantacaoSaldos(const EscritaCamposFixosImplantacaoSaldos&) = delete;
    EscritaCamposFixosImplantacaoSaldos& operator=(const EscritaCamposFixosImplantacaoSaldos&) = delete;

    // Also used on its own by DepoisConfigurar to set the initial read-only state, without a guard
    // to undo it.
    static void Marcar(fw::TnClientDataSet& arvore, bool somenteLeitura) {
        for (const char* campo : kCamposFixosImplantacaoSaldos)
            arvore.FieldByName(campo).SetReadOnly(somenteLeitura);
    }

private:
    void Marcar(bool somenteLeitura) {
        for (auto* arvore : arvores_)
            Marcar(*arvore, somenteLeitura);
    }

    fw::TnClientDataSet* arvores_[2];
};

} // namespace

// The handler captures this, so it is tied to the life of the screen whose panel calls it.
TVornDPConfigImplantacaoSaldos::TVornDPConfigImplantacaoSaldos(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPConfigImplantacaoSaldos) {
    npqPowerParam().SetOnParamChange([this](fw::TnpqParamItem& item) { ParamAlterado(item); });
}

// The same two names stand in the declaration's verificaSelecao; keep them equal.
std::string TVornDPConfigImplantacaoSaldos::PegarVerificaSelecao() const {
    return "CodigoEmpresa;CodigoEstab";
}

// Brings the panel in line with the session's active company and establishment. If neither differs
// it returns without asking anything, so an ordinary refresh does not disturb edits in progress.
void TVornDPConfigImplantacaoSaldos::Refresh() {
    TnDMPowerParam::Refresh();
    const auto& globais = GetSessao().GetGlobais();
    // An active value of 0 names none: the panel keeps its own, as its change event does.
    const auto empresaAtiva = globais.LerInteiro("gCodigoEmpresaAtiva");
    const auto estabAtivo = globais.LerInteiro("gCodigoEstabAtiva");
    const auto difere = [this](const char* alias, std::int64_t ativo) {
        return ativo != 0 && fw::InteiroOuZero(Param(alias).GetAsString()) != ativo;
    };
    if (!difere("pCodigoEstab", estabAtivo) && !difere("pCodigoEmpresa", empresaAtiva)) return;
    // The question has to come before the parameters change, because a save ends by running the
    // process again, which reads the company and establishment from the panel.
    VerificarAlteracaoPendente();
    if (empresaAtiva != 0) Param("pCodigoEmpresa").SetAsInteger(empresaAtiva);
    if (estabAtivo != 0) Param("pCodigoEstab").SetAsInteger(estabAtivo);
    // The parameters are only displayed and saved when this screen has an open form.
    if (GetSessao().Servico<fw::FormulariosAbertos>().FormDe(*this)) DisplayParamsSave();
}

// The day before the fiscal year starts: with DATAINICIALEXERC at 01/01/2024 the result is
// 31/12/2023. A company without a settings row, or with a null start, gets today's date.
fw::Data TVornDPConfigImplantacaoSaldos::DataSaldoPadrao(fw::Conexao& con, int empresa) {
    auto rs =
        fw::ExecutarSQL(con, "SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa",
                        {fw::Variant(empresa)});
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull()) return fw::Data::Hoje();
    return rs->Valor(0, 0).AsData().AddDias(-1);
}

// Hides the technical columns, locks the fields that only the load writes, and attaches the edit
// rules to each tree. The flag passed to LigarRegras picks which pair of remembered values the
// tree uses.
void TVornDPConfigImplantacaoSaldos::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    for (auto* arvore : {&Ativo(), &Passivo()}) {
        for (const char* campo : kCamposOcultosImplantacaoSaldos)
            arvore->FieldByName(campo).SetVisible(false);
        EscritaCamposFixosImplantacaoSaldos::Marcar(*arvore, true);
    }
    LigarRegras(Ativo(), true);
    LigarRegras(Passivo(), false);
    CriarAcoes();
    Param("pCodigoEstab").SetVisivel(true);
}

// Each button pairs its texts and shortcut with a member function, so a new action is one more
// entry in the list.
void TVornDPConfigImplantacaoSaldos::CriarAcoes() {
    struct Botao {
        const char* nome;
        const char* caption;
        const char* hint;
        const char* atalho;
        int imagem;
        void (TVornDPConfigImplantacaoSaldos::*executar)();
    };
    for (const auto& b : {Botao{"actSalvarConfiguracoes", "Salvar configurações", "Salvar configurações",
                                "F4", 8, &TVornDPConfigImplantacaoSaldos::Salvarconfiguraes1Click},
                          Botao{"actPesquisar", "Pesquisar", "Pesquisar", "Ctrl+F3", 26,
                                &TVornDPConfigImplantacaoSaldos::Pesquisar},
                          Botao{"actPesquisarNext", "Pesquisar próxima", "Pesquisa próxima", "F3", 49,
                                &TVornDPConfigImplantacaoSaldos::PesquisarProxima}}) {
        // The member pointer is copied into the lambda, since b refers to a temporary list that is
        // gone when the loop ends.
        auto& acao = AddAction(b.nome, b.caption, [this, f = b.executar](fw::TnAction&) { (this->*f)(); });
        acao.SetHint(b.hint);
        acao.SetAtalho(b.atalho);
        acao.SetImageIndex(b.imagem);
    }
    // In a browser each tree's grid offers the search; it runs on the tree it is asked from.
    PublicarAcaoResultado("actPesquisar");
    PublicarAcaoResultado("actPesquisarNext");
}

// Keeps dependent parameters consistent: the date stays disabled, the establishment is forced back
// to the active one when there is one, and a new company brings its own balance date.
void TVornDPConfigImplantacaoSaldos::ParamAlterado(fw::TnpqParamItem& item) {
    auto& painel = npqPowerParam();
    if (fw::MesmoTexto(item.Alias(), "pDataSaldo")) {
        item.SetHabilitado(false);
    } else if (fw::MesmoTexto(item.Alias(), "pCodigoEstab")) {
        // Without an active establishment the value given stays: 0 names none.
        const auto ativo = GetSessao().GetGlobais().LerInteiro("gCodigoEstabAtiva");
        if (ativo != 0) item.SetValue(std::to_string(ativo));
        item.SetHabilitado(false);
    } else if (fw::MesmoTexto(item.Alias(), "pCodigoEmpresa")) {
        // A blank or non-numeric company becomes 0, and then the date already in the panel is
        // kept.
        const int empresa = fw::InteiroOuZero(item.GetAsString());
        auto* data = painel.EdFindFieldControl("pDataSaldo");
        // Another company's settings are not read for a user who may not see it.
        if (empresa != 0 && data && GetSessao().EmpresaPermitida(empresa))
            data->SetValue(DataSaldoPadrao(GetSessao().GetConexao(), empresa).ToString());
    }
}

// The two trees are edited independently, so each has its own remembered value and nature. The
// lambdas refer to those members, not to locals, and so remain valid after this method returns.
void TVornDPConfigImplantacaoSaldos::LigarRegras(fw::TnClientDataSet& arvore, bool ativo) {
    auto& oldSaldo = ativo ? oldSaldoAtivo_ : oldSaldoPassivo_;
    auto& oldNatureza = ativo ? oldNaturezaAtivo_ : oldNaturezaPassivo_;
    arvore.SetEvento(fw::Evento::BeforeEdit, [&oldSaldo, &oldNatureza](fw::TnClientDataSet& ds) {
        // Rows put back as they were (a browser's refused save) are not the user's edit.
        if (ds.ControlsDisabled()) return;
        // Rows with TIPOCONTA 1 cannot be edited. EAbort cancels the edit without an error message
        // of its own.
        if (InteiroImplantacaoSaldos(ds.FieldByName("TIPOCONTA")) == 1) throw fw::EAbort();
        // These are the values before this edit, not those of the load: a second edit of the same
        // row starts from what the first one left.
        oldSaldo = DecimalImplantacaoSaldos(ds.FieldByName("VALORSALDO"));
        oldNatureza = InteiroImplantacaoSaldos(ds.FieldByName("NATUREZASALDO"));
    });
    arvore.SetEvento(fw::Evento::BeforePost, [this, &oldSaldo, &oldNatureza](fw::TnClientDataSet& ds) {
        // Rows the load appends are posted with controls disabled.
        if (ds.ControlsDisabled() || InteiroImplantacaoSaldos(ds.FieldByName("TIPOCONTA")) == 1) return;
        auto& alterado = ds.FieldByName("ALTERADO");
        const int estado = InteiroImplantacaoSaldos(alterado);
        // A row already marked 1 to 3 keeps its mark. That is enough, since Gravar uses the mark
        // only to select the row and then decides from the current value and from the table.
        if (estado != 0 && estado != kDoNormalImplantacaoSaldos) return;
        const auto valor = DecimalImplantacaoSaldos(ds.FieldByName("VALORSALDO"));
        const int natureza = InteiroImplantacaoSaldos(ds.FieldByName("NATUREZASALDO"));
        // Any other nature would be saved as a debit.
        if (natureza != oldNatureza && natureza != 1 && natureza != -1)
            throw fw::EnField("NATUREZASALDO", "Informe a natureza 1 (Débito) ou -1 (Crédito)");
        // Examples: from 100.00 to 0 gives 3; from 0 to 50.00 gives 1; from 100.00 to 150.00 gives
        // 2, but 1 when the row was in state 4, as the viewed type has no row of its own yet. With
        // the value unchanged, a nature going from 1 to -1 gives 2, or 1 from state 4.
        int novo = 0;
        if (valor.Sign() == 0 && oldSaldo.Sign() != 0)
            novo = kExcluirImplantacaoSaldos;
        else if (valor != oldSaldo)
            novo = oldSaldo.Sign() != 0 && estado != kDoNormalImplantacaoSaldos ? kAlterarImplantacaoSaldos
                                                                                : kInserirImplantacaoSaldos;
        else if (natureza != oldNatureza)
            novo =
                estado != kDoNormalImplantacaoSaldos ? kAlterarImplantacaoSaldos : kInserirImplantacaoSaldos;
        // Neither value nor nature changed: nothing to write.
        if (novo == 0) return;
        alterado.SetValue(fw::Variant(novo));
        SetTemAlteracao(true);
    });
}

void TVornDPConfigImplantacaoSaldos::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Carregar();
}

// Rebuilds both trees from the panel's parameters. The checks on type and company come before the
// trees are emptied, so a refused parameter leaves the rows on screen as they were.
void TVornDPConfigImplantacaoSaldos::Carregar() {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    SetTemAlteracao(false);
    // Copied into members because the save writes with these values: the rows go back under the
    // key they were loaded with, even if the panel has been changed since.
    empresa_ = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    estab_ = fw::InteiroOuZero(Param("pCodigoEstab").GetAsString());
    moeda_ = fw::InteiroOuZero(Param("pCodigoMoeda").GetAsString());
    tipoLancamento_ = fw::MaiusculaASCII(fw::Trim(Param("pTipoLancamento").GetAsString()));
    if (tipoLancamento_ != "LN" && tipoLancamento_ != "LS" && tipoLancamento_ != "LF")
        throw fw::EnParam("pTipoLancamento", "Tipo de lançamento inválido: " + tipoLancamento_);
    // Access to the company is required before its settings or balances are read.
    sessao.ExigirEmpresa(empresa_);
    // The balance date is always the day before the fiscal year.
    dataSaldo_ = DataSaldoPadrao(con, empresa_);
    Param("pDataSaldo").SetValue(dataSaldo_.ToString());
    for (auto* arvore : {&Ativo(), &Passivo()}) {
        // Disabled controls also switch off BeforeEdit and BeforePost, which would otherwise take
        // the appended rows for user edits.
        arvore->DisableControls();
        arvore->EmptyDataSet();
    }
    try {
        // The guard lives only inside the try block, so the fields are read-only again before the
        // controls are enabled, on success and on failure alike.
        EscritaCamposFixosImplantacaoSaldos escrita(Ativo(), Passivo());
        TotalizarContasTitulos(Passivo(), "2.");
        TotalizarContasTitulos(Ativo(), "1.");
    } catch (...) {
        // Without this a failed load would leave the controls disabled, and with them the edit
        // rules.
        Ativo().EnableControls();
        Passivo().EnableControls();
        throw;
    }
    Ativo().EnableControls();
    Passivo().EnableControls();
    // Appending leaves the cursor on the last row, so each tree is put back at its top.
    Ativo().First();
    Passivo().First();
}

// Fills one tree with the accounts of the plan under the given classification prefix, adding the
// stored balances to the plan first and then copying its items into rows. Both calls read the same
// balance rows, and each uses only those whose account is in its own plan.
void TVornDPConfigImplantacaoSaldos::TotalizarContasTitulos(fw::TnClientDataSet& arvore,
                                                            const std::string& prefixo) {
    auto& con = GetSessao().GetConexao();
    // A corporate or fiscal view shows the normal rows plus its own.
    auto rs =
        fw::ExecutarSQL(con,
                        "SELECT L.CONTACTB, L.TIPOLANCAMENTO, L.NATUREZASALDO, L.VALORSALDO FROM "
                        "IMPLSALDOCTB L WHERE L.CODIGOEMPRESA = :pEmpresa AND L.CODIGOESTAB = :pEstab AND "
                        "L.CODIGOMOEDA = :pMoeda AND L.DATASALDO = :pData AND (L.TIPOLANCAMENTO = 'LN' OR "
                        "L.TIPOLANCAMENTO = :pTipo)",
                        {fw::Variant(empresa_), fw::Variant(estab_), fw::Variant(moeda_),
                         fw::Variant(dataSaldo_), fw::Variant(tipoLancamento_)});
    auto plano = fw::TnPlanoSaldoRepositorio::NovoPlanoSaldo(con, empresa_, prefixo);
    // Accounts that have a row of the viewed type itself, as opposed to only a normal one.
    std::set<std::int64_t> doTipo;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto conta = rs->Valor(i, 0).AsInt64();
        const auto* item = plano->Item(conta);
        // Skips accounts outside this tree and balances stored on a synthetic account.
        if (!item || item->Sintetica()) continue;
        if (rs->Valor(i, 1).AsString() == tipoLancamento_) doTipo.insert(conta);
        const int natureza = rs->Valor(i, 2).IsNull() ? 0 : rs->Valor(i, 2).AsInt();
        const auto valor =
            rs->Valor(i, 3).IsNull() ? fw::Decimal() : fw::RoundValor(rs->Valor(i, 3).AsDecimal(), 4);
        // Nature 1 puts the value on the debit side. Anything else, null included, counts as -1
        // and goes to the credit side: a row with -1 and 200.00 adds 200.00 of credit.
        fw::RecInfoValor info{.conta = conta, .natureza = natureza == 1 ? 1 : -1};
        (natureza == 1 ? info.debito : info.credito) = valor;
        plano->AdicionarValores(info);
    }
    // The lambda receives itself as an argument in order to recurse. It appends the parent before
    // its children, so rows follow the plan's hierarchy from top to bottom.
    const auto acrescentar = [&](const auto& self, const fw::TnPlanoSaldoItem& item) -> void {
        arvore.Append();
        arvore.FieldByName("CONTACTB").SetValue(fw::Variant(item.Codigo()));
        arvore.FieldByName("ID").SetValue(fw::Variant(item.Codigo()));
        arvore.FieldByName("IDPARENT")
            .SetValue(item.Pai() ? fw::Variant(item.Pai()->Codigo()) : fw::Variant(0));
        arvore.FieldByName("TIPOCONTA").SetValue(fw::Variant(item.TipoConta()));
        arvore.FieldByName("TIPO").SetValue(fw::Variant(item.Sintetica() ? "S" : "A"));
        arvore.FieldByName("ClassificacaoConta")
            .SetValue(fw::Variant(item.Classificacao() + "  " + item.Descricao()));
        arvore.FieldByName("NATUREZASALDO").SetValue(fw::Variant(item.Natureza()));
        arvore.FieldByName("VALORSALDO").SetValue(fw::Variant(item.SaldoAtual()));
        // Example: in an LS view an analytic account with 300.00 from an LN row and no LS row gets
        // state 4. Had it an LS row too, it would be in doTipo and start at 0. In an LN view no
        // row gets state 4.
        const bool doNormal = tipoLancamento_ != "LN" && item.SaldoAtual().Sign() != 0 && !item.Sintetica() &&
                              !doTipo.contains(item.Codigo());
        arvore.FieldByName("ALTERADO").SetValue(fw::Variant(doNormal ? kDoNormalImplantacaoSaldos : 0));
        arvore.Post();
        for (const auto* filho : item.Filhos())
            self(self, *filho);
    };
    for (const auto* raiz : plano->Raizes())
        acrescentar(acrescentar, *raiz);
}

// Writes the marked rows of one tree. It neither opens nor confirms a transaction, so the caller
// has to hold one around both trees.
void TVornDPConfigImplantacaoSaldos::Gravar(fw::TnClientDataSet& arvore) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    // Taken once, so all the rows written from this tree carry the same timestamp.
    const auto agora = fw::DataHora::Agora();
    for (arvore.First(); !arvore.Eof(); arvore.Next()) {
        // Only rows with TIPOCONTA 2 and a state from 1 to 3 are written; untouched rows and those
        // still in state 4 are passed over.
        const int estado = InteiroImplantacaoSaldos(arvore.FieldByName("ALTERADO"));
        if (InteiroImplantacaoSaldos(arvore.FieldByName("TIPOCONTA")) != 2 ||
            estado < kInserirImplantacaoSaldos || estado > kExcluirImplantacaoSaldos)
            continue;
        const auto conta = arvore.FieldByName("CONTACTB").AsInt64();
        const auto valor = DecimalImplantacaoSaldos(arvore.FieldByName("VALORSALDO"));
        // Only the sign matters: a negative nature is saved as -1, while 0 or null becomes 1.
        const int natureza = InteiroImplantacaoSaldos(arvore.FieldByName("NATUREZASALDO")) < 0 ? -1 : 1;
        // The values stand in the order of the placeholders in kOnde. The date is not part of this
        // key, so an existing row of another date is updated to the loaded date instead of getting
        // a second row beside it.
        const fw::Valores chave{fw::Variant(empresa_), fw::Variant(estab_), fw::Variant(moeda_),
                                fw::Variant(tipoLancamento_), fw::Variant(conta)};
        constexpr const char* kOnde =
            " WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND "
            "CODIGOMOEDA = :pMoeda AND TIPOLANCAMENTO = :pTipo AND CONTACTB = :pConta";
        // Zero balances are not stored. The delete goes by the value and not by the mark, so a row
        // marked as inserted and later set back to 0 also ends here.
        if (valor.Sign() == 0) {
            fw::ExecutarSQLDireto(con, std::string("DELETE FROM IMPLSALDOCTB") + kOnde, chave);
            continue;
        }
        // The table is read, not the marks: the account may already have its row (of another date, or
        // written by another session since the load).
        const bool existe =
            fw::ExecutarSQL(con, std::string("SELECT CONTACTB FROM IMPLSALDOCTB") + kOnde, chave)
                ->RecordCount() > 0;
        // One list serves both statements: date, nature, value, user, time, then the five key
        // values. The UPDATE and the INSERT name their placeholders in this same order, and
        // ORIGEMDADO is a literal 2 that takes no value. A new column must keep the two aligned.
        fw::Valores valores{fw::Variant(dataSaldo_), fw::Variant(natureza), fw::Variant(valor),
                            fw::Variant(static_cast<std::int64_t>(sessao.GetUsuario().codigo)),
                            fw::Variant(agora)};
        valores.insert(valores.end(), chave.begin(), chave.end());
        if (existe)
            fw::ExecutarSQLDireto(
                con,
                std::string("UPDATE IMPLSALDOCTB SET DATASALDO = :pData, NATUREZASALDO = :pNatureza, "
                            "VALORSALDO = :pValor, ORIGEMDADO = 2, CODIGOUSUARIO = :pUsuario, "
                            "DATAHORAIMPLSALDOCTB = :pAgora") +
                    kOnde,
                valores);
        else
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO IMPLSALDOCTB (DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO, "
                "CODIGOUSUARIO, DATAHORAIMPLSALDOCTB, CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, "
                "TIPOLANCAMENTO, CONTACTB) VALUES (:pData, :pNatureza, :pValor, 2, :pUsuario, "
                ":pAgora, :pEmpresa, :pEstab, :pMoeda, :pTipo, :pConta)",
                valores);
    }
}

// Saves both trees together and then runs the process again, which rebuilds the trees with fresh
// marks. Access is checked for the loaded company, not for the one now in the panel.
void TVornDPConfigImplantacaoSaldos::Salvarconfiguraes1Click() {
    auto& sessao = GetSessao();
    fw::EscopoSessao escopo(sessao);
    sessao.ExigirEmpresa(empresa_);
    // A row still being edited has no mark yet. Posting it runs BeforePost, which may refuse its
    // nature, and that happens before the transaction starts.
    for (auto* arvore : {&Ativo(), &Passivo()})
        if (arvore->EmEdicao()) arvore->Post();
    try {
        // One transaction covers both trees: an error in the second one skips Confirmar for the
        // first as well.
        fw::Transacao transacao(sessao.GetConexao());
        Gravar(Ativo());
        Gravar(Passivo());
        transacao.Confirmar();
    } catch (const fw::EAbort&) {
        // Passed on unchanged, so that a silent cancellation does not turn into the error message
        // built below.
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Não foi Possível Salvar a Implantação de Saldos\r\n") + e.what());
    }
    ExecutarExterno();
    // A failed save throws before reaching this line, so the changes still count as pending.
    SetTemAlteracao(false);
}

void TVornDPConfigImplantacaoSaldos::VerificarAlteracaoPendente() {
    if (!pTeveAlteracao()) return;
    fw::EscopoSessao escopo(GetSessao());
    // The answer is the button's position: 0 is Sim, which saves. With Não the caller simply goes
    // on, and an error in the save reaches the caller and stops it.
    if (fw::nMessageDlg("Salvar alterações no registro atual antes de fechar?", fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "SalvarImplantacaoSaldos") == 0)
        Salvarconfiguraes1Click();
}

// Asks for a text and searches the focused tree from its first row. In a browser the selected
// result sets the focus; without any focus nothing happens, and a grid other than MTEhPassivo
// means the assets tree.
void TVornDPConfigImplantacaoSaldos::Pesquisar() {
    if (const auto naWeb = fw::ResultadoSelecionado(*this); !naWeb.empty()) gradeFoco_ = naWeb;
    if (gradeFoco_.empty()) return;
    auto& arvore = fw::MesmoTexto(gradeFoco_, "MTEhPassivo") ? Passivo() : Ativo();
    // Kept for the next search, even if the question below is cancelled.
    arvorePesquisa_ = &arvore;
    fw::EscopoSessao escopo(GetSessao());
    const auto texto =
        GetSessao().Dialogos().PerguntarTexto({.id = "TVornDPConfigImplantacaoSaldos.Pesquisar",
                                               .titulo = "Pesquisar...",
                                               .texto = "Informe um texto para pesquisa:",
                                               .valor = ultPesquisa_});
    // A cancelled question leaves both the row and the last text alone. An empty answer moves to
    // the first row and reports nothing found, yet the last text is kept and offered again next
    // time.
    if (!texto) return;
    if (!texto->empty()) ultPesquisa_ = *texto;
    arvore.First();
    if (texto->empty()) {
        GetSessao().Dialogos().Mostrar(kTextoNaoEncontradoImplantacaoSaldos, fw::TipoDialogo::Informacao);
        return;
    }
    ProcurarTexto(arvore);
}

// Goes on with the last text from the row after the current one. Without an earlier text or tree
// it becomes a first search and asks.
void TVornDPConfigImplantacaoSaldos::PesquisarProxima() {
    // A browser names the grid it asks from and the row it is on: the search goes on there.
    if (const auto naWeb = fw::ResultadoSelecionado(*this); !naWeb.empty() && arvorePesquisa_)
        arvorePesquisa_ = &Resultado(naWeb);
    if (ultPesquisa_.empty() || !arvorePesquisa_) return Pesquisar();
    fw::EscopoSessao escopo(GetSessao());
    // Steps off the current row first, since ProcurarTexto also tests the row it starts on and
    // would find the same match again.
    arvorePesquisa_->Next();
    ProcurarTexto(*arvorePesquisa_);
}

// Stops on the first row, from the current one onwards, where a visible field contains the text;
// both sides are lowercased, so case does not matter. It does not wrap round: at the end it
// returns to the first row and shows the message. The hidden columns are skipped, so an internal
// ID or state cannot produce a match the user does not see.
void TVornDPConfigImplantacaoSaldos::ProcurarTexto(fw::TnClientDataSet& arvore) {
    const auto procurado = fw::MinusculaBR(ultPesquisa_);
    for (; !arvore.Eof(); arvore.Next())
        for (const auto& campo : arvore.Fields())
            if (campo.Visible() && !campo.IsNull() &&
                fw::MinusculaBR(campo.AsString()).find(procurado) != std::string::npos)
                return;
    arvore.First();
    GetSessao().Dialogos().Mostrar(kTextoNaoEncontradoImplantacaoSaldos, fw::TipoDialogo::Informacao);
}

// The process actions are derived from the same declaration the constructor uses, so menu and
// screen stay in step.
static const fw::RegistrarClasse<TVornDPConfigImplantacaoSaldos> registroDPConfigImplantacaoSaldos{
    "TVornDPConfigImplantacaoSaldos", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConfigImplantacaoSaldos, "TVornDPConfigImplantacaoSaldos")};

} // namespace vorn
