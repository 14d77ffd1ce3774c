/*
 * Builds, shows and saves the installment plan of one loan contract, or of a renegotiation of it.
 * The typed parameters become a key, validation checks the contract behind that key, and the plan
 * service's rows are then copied into an in-memory grid. Saving reads the whole grid back into
 * plan rows, hands them to the service with the contract data they were made from, and loads
 * again. Two pieces of state hold this together: manutencao_ tells the grid's events that the
 * program, not the user, is writing, and origem_ holds the contract data behind the rows on
 * screen.
 */
#include "core/loans/VornDPGerarParcelasFinanciamento_U.h"

#include "core/loans/CamposEmprestimo.h"
#include "core/loans/MensagensEmprestimo.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <string>

namespace vorn {
namespace {

constexpr const char* kClasseDPGerarParcelasFinanciamento = "TVornDPGerarParcelasFinanciamento";
constexpr const char* kSemTabelaContabil =
    "Informe a tabela contábil no Acordo Contratual e, em seguida, prossiga com a geração das parcelas!";
constexpr const char* kRenegociarSemParcelas =
    "Não é possível renegociar um acordo, ao qual as parcelas ainda não foram geradas!";
constexpr const char* kPerguntaRenegociar =
    "A opção de renegociação foi selecionada para este contrato, você "
    "confirma a geração das novas parcelas?";
constexpr const char* kRenegociacaoCancelada = "Renegociação Cancelada!";

// The field names here are the strings the grid code below looks up, and the parameter aliases are
// those Chave reads, so a rename must be made in both places. In the renegotiation lookup,
// camposChave and camposLigacao pair up by position. The renegotiation code is enabled and
// required while pRenegociar is 1 and cleared when it is not.
const fw::DeclaracaoProcesso kDeclDPGerarParcelasFinanciamento{
    .caption = "Parcelas",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .visivel = false},
              {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .visivel = false},
              {.alias = "pCodigoAcordo", .dicionario = "CODIGOACORDO", .requerido = true},
              {.alias = "pRenegociar",
               .caption = "Renegociar Parcelas do Contrato",
               .tipo = fw::TipoItemParam::SimNao,
               .padrao = "0",
               .listaValores = "Sim=1;Não=0",
               .grupoNome = "Renegociação Contratual"},
              // Only the renegotiations of the contract typed above are offered.
              {.alias = "pCodigoRenegociacao",
               .dicionario = "CODIGORENEGOCIACAO",
               .regras = {.habilitado = "IGUAL ( PRENEGOCIAR , 1 )",
                          .requerido = "IGUAL ( PRENEGOCIAR , 1 )",
                          .limpar = "DIFERENTE ( PRENEGOCIAR , 1 )"},
               .consulta = {.classe = "TVornDCRenegociacaoEmprestimo",
                            .camposChave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO;CODIGORENEGOCIACAO",
                            .camposLigacao = "pCodigoEmpresa;pCodigoEstab;pCodigoAcordo;pCodigoRenegociacao"},
               .grupoNome = "Renegociação Contratual"}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "CONTRATO", .tipo = fw::TipoCampo::String, .tamanho = 75, .caption = "Contrato"},
               {.nome = "TIPOPARCELA",
                .tipo = fw::TipoCampo::Smallint,
                .caption = "Tipo de Parcela",
                .dicionario = "DICTIPOPARCELAEMPRESTIMO"},
               {.nome = "NUMEROPARCELA", .tipo = fw::TipoCampo::Smallint, .caption = "Número"},
               {.nome = "DATAVENCIMENTO", .tipo = fw::TipoCampo::Date, .caption = "Vencimento"},
               CampoDinheiroEmprestimo("VALORTARIFA", "Tarifas Contratuais"),
               CampoDinheiroEmprestimo("VALORSEGURO", "Parcela Seguro"),
               CampoDinheiroEmprestimo("VALORIOF", "Parcela IOF"),
               CampoDinheiroEmprestimo("VALORAMORTIZACAO", "Amortização do Contrato"),
               CampoDinheiroEmprestimo("VALORJUROS", "Juros"),
               CampoDinheiroEmprestimo("PARCELAEMPRESTIMO", "Parcela Empréstimo"),
               CampoDinheiroEmprestimo("SALDOEMPRESTIMO", "Saldo Empréstimo"),
               {.nome = "SITUACAO", .tipo = fw::TipoCampo::Smallint},
               {.nome = "CODIGORENEGOCIACAO", .tipo = fw::TipoCampo::Integer},
               {.nome = "ALTERADO", .tipo = fw::TipoCampo::Integer}},
          .totaisGrade = false,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                        .campoEstilo = "ALTERADO",
                                        .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = "00 Áreas de Trabalho\\03 Empréstimos e Financiamentos",
               .caption = "Parcelas",
               .ordem = 2,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoEmprestimos"}},
};

// Hidden columns still carry data: SITUACAO and CODIGORENEGOCIACAO are read back on saving, and
// ALTERADO marks edited rows.
void PrepararGradeParcelas(fw::TnClientDataSet& grade) {
    for (const char* oculto : {"SITUACAO", "CODIGORENEGOCIACAO", "ALTERADO"})
        grade.FieldByName(oculto).SetVisible(false);
    // Of the visible columns, this leaves the due date, fee, insurance and IOF open to typing.
    // Amortization, interest, installment and balance come from the plan.
    for (const char* fixo : {"CONTRATO", "TIPOPARCELA", "NUMEROPARCELA", "VALORAMORTIZACAO", "VALORJUROS",
                             "PARCELAEMPRESTIMO", "SALDOEMPRESTIMO"})
        grade.FieldByName(fixo).SetReadOnly(true);
}

// A zero amount becomes null in the grid. DecimalDaGrade turns null back into zero, so 0 survives
// the trip through the grid and back, while 12.50 passes unchanged.
fw::Variant ValorOuNuloParcelas(const fw::Decimal& d) {
    return d == fw::Decimal{} ? fw::Variant() : fw::Variant(d);
}

// Covers amounts stored as null by ValorOuNuloParcelas, cells the user emptied and the columns
// left unset on contracting rows.
fw::Decimal DecimalDaGrade(const fw::TnField& campo) {
    return campo.IsNull() ? fw::Decimal{} : campo.Value().AsDecimal();
}

} // namespace

// The events set here depend on manutencao_: while it is false, a change to the grid is taken as
// the user's.
TVornDPGerarParcelasFinanciamento::TVornDPGerarParcelasFinanciamento(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPGerarParcelasFinanciamento) {
    PrepararGradeParcelas(Grade());
    CriarTab("tabParcelas", "Parcelas");
    SetActionGravar(true);
    SetActionCancelar(true);
    // Rows come from the plan alone, so an insert outside a load is aborted. PreencherGrade raises
    // manutencao_ to get its own Append calls past this check.
    Grade().SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        if (!manutencao_) throw fw::EAbort();
    });
    // A row whose editable values were typed is marked for the browser.
    Grade().SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        if (!manutencao_) ds.FieldByName("ALTERADO").SetValue(fw::Variant(1));
    });
    // Posts made while loading are left out; otherwise merely opening a plan would count as a
    // pending change.
    Grade().SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (!manutencao_) SetTemAlteracao(true);
    });
}

// Works out the key afresh on each call from the parameters as they stand. Company and
// establishment fall back to the session's selection when their parameter is blank: with 7
// selected, a blank parameter gives 7 and a typed 3 gives 3. A typed 0 is not blank, so it stays
// 0. The contract has no such fallback.
ChavePlanoEmprestimo TVornDPGerarParcelasFinanciamento::Chave() {
    const auto codigo = [this](const char* alias, const char* selecao) -> std::int64_t {
        const auto texto = fw::Trim(Param(alias).GetAsString());
        if (!texto.empty()) return fw::InteiroOuZero(texto);
        const auto valor = GetSessao().Selecao().GetParam(selecao);
        return valor.IsNull() ? 0 : fw::InteiroOuZero(valor.AsString());
    };
    // The renegotiation code counts only while the option is on; otherwise the key carries 0,
    // which stands for the contract's own plan, even if the parameter still holds a code.
    return {.empresa = codigo("pCodigoEmpresa", "CodigoEmpresa"),
            .estab = codigo("pCodigoEstab", "CodigoEstab"),
            .acordo = fw::InteiroOuZero(fw::Trim(Param("pCodigoAcordo").GetAsString())),
            .renegociacao =
                Renegociar() ? fw::InteiroOuZero(fw::Trim(Param("pCodigoRenegociacao").GetAsString())) : 0};
}

bool TVornDPGerarParcelasFinanciamento::Renegociar() {
    return fw::Trim(Param("pRenegociar").GetAsString()) == "1";
}

// Checks run from the general to the specific, each throwing on failure, and those from the
// contract lookup on name the parameter at fault. The renegotiation checks come last because they
// need a contract already known to exist.
void TVornDPGerarParcelasFinanciamento::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    auto& sessao = GetSessao();
    const auto chave = Chave();
    sessao.ExigirEmpresa(chave.empresa);
    const auto tabela = sessao.SQL().PegarValoresCampo(
        "ACORDOEMPRESTIMO", "CODIGOTABCTBFIS",
        "CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab and CODIGOACORDO = :pAcordo",
        {fw::Variant(chave.empresa), fw::Variant(chave.estab), fw::Variant(chave.acordo)});
    // An empty result means no contract has this key. A row whose value is null or 0 means the
    // contract exists but has no accounting table, which gets its own message.
    if (tabela.empty()) throw fw::EnParam("pCodigoAcordo", msgEmprestimo::AcordoNaoEncontrado);
    if (tabela.front().IsNull() || tabela.front().AsInt64() == 0)
        throw fw::EnParam("pCodigoAcordo", kSemTabelaContabil);
    if (!Renegociar()) return;
    ServicoPlanoEmprestimo servico(sessao);
    // The key passed here leaves the renegotiation out, so the question is whether the contract
    // itself has installments to renegotiate.
    if (!servico.PossuiParcelas({.empresa = chave.empresa, .estab = chave.estab, .acordo = chave.acordo}))
        throw fw::EnParam("pRenegociar", kRenegociarSemParcelas);
    // A renegotiation that already has installments is just reopened, so there is nothing to
    // confirm. The question below is asked only when new ones would be generated.
    if (servico.RenegociacaoTemParcelas(chave)) return;
    // The result 0 goes on, matching the first button, "Sim"; any other result stops the process.
    if (fw::nMessageDlg(kPerguntaRenegociar, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "EmprestimoConfirmarRenegociacao") != 0)
        throw fw::EnParam("pRenegociar", kRenegociacaoCancelada);
}

void TVornDPGerarParcelasFinanciamento::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    Carregar();
}

// Fills the grid for the current key. A renegotiation without installments of its own gets the
// stored rows followed by newly generated ones, which are not written until the user saves. In
// every other case the service supplies the plan.
void TVornDPGerarParcelasFinanciamento::Carregar() {
    const auto chave = Chave();
    ServicoPlanoEmprestimo servico(GetSessao());
    // Cleared first and set again only after the grid is filled. If anything in between throws, it
    // stays empty, and actGravarExecute refuses to save whatever rows are left.
    origem_.reset();
    // Read before the rows: a change committed in between then refuses the save instead of slipping in.
    const auto origem = servico.DadosDoPlano(chave);
    if (!servico.PossuiParcelas(chave) && chave.renegociacao > 0) {
        // The contract's rows, then the renegotiation's new ones.
        auto plano = servico.ParcelasGravadas(chave);
        const auto novas = GeradorParcelasEmprestimo::Gerar(origem);
        plano.insert(plano.end(), novas.begin(), novas.end());
        PreencherGrade(plano);
    } else {
        PreencherGrade(servico.Carregar(chave, origem));
    }
    origem_ = origem;
}

// Replaces the grid's content with the given plan, keeping its order, and ends on the first row
// with no change pending.
void TVornDPGerarParcelasFinanciamento::PreencherGrade(const std::vector<ParcelaEmprestimo>& plano) {
    const auto rotulo = GetSessao().SQL().PegarValoresCampo(
        "ACORDOEMPRESTIMO", "NOMEBANCO, NUMEROCONTRATO",
        "CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab and CODIGOACORDO = :pAcordo",
        {fw::Variant(Chave().empresa), fw::Variant(Chave().estab), fw::Variant(Chave().acordo)});
    // Joins bank and contract number, so "Banco" and "123" give "Banco-123", and a renegotiation
    // row shows "Banco-123 - R". If the lookup does not return both values the label is empty.
    const std::string contrato = rotulo.size() == 2 ? rotulo[0].AsString() + "-" + rotulo[1].AsString() : "";
    auto& grade = Grade();
    // Must be set before the first Append: it lets the inserts through and keeps BeforePost and
    // AfterPost from marking loaded rows as edited.
    manutencao_ = true;
    grade.DisableControls();
    try {
        grade.EmptyDataSet();
        for (const auto& p : plano) {
            grade.Append();
            fw::GravarAutomatico(grade.FieldByName("CONTRATO"),
                                 fw::Variant(contrato + (p.EhRenegociacao() ? " - R" : "")));
            fw::GravarAutomatico(grade.FieldByName("TIPOPARCELA"), fw::Variant(p.tipoParcela));
            fw::GravarAutomatico(grade.FieldByName("NUMEROPARCELA"), fw::Variant(p.numeroParcela));
            fw::GravarAutomatico(grade.FieldByName("DATAVENCIMENTO"), fw::Variant(p.vencimento));
            fw::GravarAutomatico(grade.FieldByName("VALORTARIFA"), ValorOuNuloParcelas(p.valorTarifa));
            fw::GravarAutomatico(grade.FieldByName("VALORSEGURO"), ValorOuNuloParcelas(p.valorSeguro));
            fw::GravarAutomatico(grade.FieldByName("VALORIOF"), ValorOuNuloParcelas(p.valorIOF));
            // Contracting rows leave these three columns null, so they show blank instead of zero;
            // LerGrade reads them back as zero.
            if (!p.EhContratacao()) {
                fw::GravarAutomatico(grade.FieldByName("VALORAMORTIZACAO"), fw::Variant(p.valorAmortizacao));
                fw::GravarAutomatico(grade.FieldByName("VALORJUROS"), fw::Variant(p.valorJuros));
                fw::GravarAutomatico(grade.FieldByName("PARCELAEMPRESTIMO"), fw::Variant(p.valorParcela));
            }
            fw::GravarAutomatico(grade.FieldByName("SALDOEMPRESTIMO"), fw::Variant(p.valorEmprestimo));
            fw::GravarAutomatico(grade.FieldByName("SITUACAO"), fw::Variant(p.situacao));
            fw::GravarAutomatico(grade.FieldByName("CODIGORENEGOCIACAO"), fw::Variant(p.codigoRenegociacao));
            fw::GravarAutomatico(grade.FieldByName("ALTERADO"), fw::Variant(0));
            grade.Post();
        }
        grade.First();
    } catch (...) {
        // The failing path must undo both settings too. With manutencao_ left true, the user could
        // insert rows, and edits would no longer be marked or counted as pending.
        grade.EnableControls();
        manutencao_ = false;
        throw;
    }
    grade.EnableControls();
    manutencao_ = false;
    SetTemAlteracao(false);
}

// Turns every grid row back into a plan row, edited or not; the contract label and the ALTERADO
// mark are not carried over. The cursor ends past the last row, and the reload after a save puts
// it back on the first.
std::vector<ParcelaEmprestimo> TVornDPGerarParcelasFinanciamento::LerGrade() {
    auto& grade = Grade();
    // A row still being edited is posted first, so its last typed values are in the plan and
    // moving the cursor starts from a settled row.
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Post();
    std::vector<ParcelaEmprestimo> plano;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        ParcelaEmprestimo p;
        p.tipoParcela = grade.FieldByName("TIPOPARCELA").AsInteger();
        p.numeroParcela = grade.FieldByName("NUMEROPARCELA").AsInteger();
        p.codigoRenegociacao = grade.FieldByName("CODIGORENEGOCIACAO").AsInteger();
        const auto& vencimento = grade.FieldByName("DATAVENCIMENTO");
        // An emptied due date is passed on as a default Data value, since a null has no date to
        // convert.
        p.vencimento = vencimento.IsNull() ? fw::Data{} : vencimento.Value().AsData();
        p.valorTarifa = DecimalDaGrade(grade.FieldByName("VALORTARIFA"));
        p.valorSeguro = DecimalDaGrade(grade.FieldByName("VALORSEGURO"));
        p.valorIOF = DecimalDaGrade(grade.FieldByName("VALORIOF"));
        p.valorAmortizacao = DecimalDaGrade(grade.FieldByName("VALORAMORTIZACAO"));
        p.valorJuros = DecimalDaGrade(grade.FieldByName("VALORJUROS"));
        p.valorParcela = DecimalDaGrade(grade.FieldByName("PARCELAEMPRESTIMO"));
        p.valorEmprestimo = DecimalDaGrade(grade.FieldByName("SALDOEMPRESTIMO"));
        p.situacao = grade.FieldByName("SITUACAO").AsInteger();
        plano.push_back(p);
    }
    return plano;
}

// The reload comes after the save, so if the service throws, the typed values and origem_ stay as
// they were. Reloading also renews origem_ for the next save.
void TVornDPGerarParcelasFinanciamento::actGravarExecute() {
    auto plano = LerGrade();
    const auto chave = Chave();
    ServicoPlanoEmprestimo servico(GetSessao());
    // Rows left by a load that failed were not made from the fields as they are now.
    if (!origem_ && !plano.empty()) throw fw::ENError(msgEmprestimo::AcordoAlteradoOutroUsuario);
    // A grid never loaded is empty: nothing in it was made from the fields.
    servico.Gravar(chave, origem_ ? *origem_ : servico.DadosDoPlano(chave), std::move(plano));
    Msg(fw::TipoMensagem::Sucesso, msgEmprestimo::OperacaoConcluida);
    TnDMPowerParamTab::actGravarExecute();
    Carregar();
}

// Typed values are dropped by loading the plan again, which also clears the pending-change flag
// and renews origem_.
void TVornDPGerarParcelasFinanciamento::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    Carregar();
}

// Runs during static initialization, tying the class name to this type and to the actions derived
// from the declaration; nothing else here refers to the object.
static const fw::RegistrarClasse<TVornDPGerarParcelasFinanciamento> regDPGerarParcelasFinanciamento{
    kClasseDPGerarParcelasFinanciamento, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPGerarParcelasFinanciamento, kClasseDPGerarParcelasFinanciamento)};

} // namespace vorn
