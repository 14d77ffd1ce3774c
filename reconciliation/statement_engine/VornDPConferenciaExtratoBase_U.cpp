#include "reconciliation/statement_engine/VornDPConferenciaExtratoBase_U.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/dm/AberturaLctoCtb.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"
#include "reconciliation/statement_engine/SaldosExtrato.h"
#include "reconciliation/statement_engine/SalvarLctosConferencia.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

namespace vorn {
namespace {

fw::CampoResultado TextoConferencia(const char* nome, const char* caption, int tamanho) {
    return {.nome = nome, .tipo = fw::TipoCampo::String, .tamanho = tamanho, .caption = caption};
}

fw::CampoResultado InteiroConferencia(const char* nome, const char* caption = "") {
    return {.nome = nome, .tipo = fw::TipoCampo::Smallint, .caption = caption};
}

// A 0/1 column shown as "Sim"/"Não".
fw::CampoResultado SimNaoConferencia(const char* nome, const char* caption) {
    return {.nome = nome, .tipo = fw::TipoCampo::Smallint, .caption = caption, .dicionario = "DICSIMNAOINT"};
}

fw::CampoResultado ValorConferencia(const char* nome, const char* caption) {
    auto campo = fw::CampoValorResultado(nome, caption);
    campo.formato = "##,###,##0.00;(##,###,##0.00)";
    return campo;
}

std::vector<fw::CampoResultado> CamposExtratoConferencia() {
    return {SimNaoConferencia("SELECIONADO", "Selecionado"),
            InteiroConferencia("CODIGOEMPRESA"),
            InteiroConferencia("CODIGOESTAB"),
            {.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint},
            {.nome = "DATALCTOBANC", .tipo = fw::TipoCampo::Date},
            {.nome = "SEQLCTOBANC", .tipo = fw::TipoCampo::Integer},
            {.nome = "DATA", .tipo = fw::TipoCampo::Date, .caption = "Data", .formato = "dd/mm/yyyy"},
            TextoConferencia("DESCRICAOBANCARIA", "Descrição Bancária", 300),
            TextoConferencia("DOCUMENTO", "Documento", 30),
            {.nome = "CONTACTBCPART", .tipo = fw::TipoCampo::Largeint, .caption = "Prévia Contrapartida"},
            TextoConferencia("DESCRCONTACPARTE", "Descrição Contrapartida", 100),
            ValorConferencia("VALOR", "Valor"),
            ValorConferencia("SALDO", "Saldo"),
            InteiroConferencia("INNATUREZA", "Natureza"),
            SimNaoConferencia("CONCILIADO", "Conciliado"),
            TextoConferencia("ID", "Identificador", 60),
            InteiroConferencia("STYLE")};
}

std::vector<fw::CampoResultado> CamposLctosConferencia() {
    return {SimNaoConferencia("SELECIONADO", "Selecionado"),
            InteiroConferencia("CODIGOEMPRESA"),
            {.nome = "CODIGO", .tipo = fw::TipoCampo::Largeint, .caption = "Código"},
            {.nome = "DATA", .tipo = fw::TipoCampo::Date, .caption = "Data", .formato = "dd/mm/yyyy"},
            // Looked up in the chart of the row's company.
            {.nome = "CONTACTBCPART",
             .tipo = fw::TipoCampo::Largeint,
             .caption = "Conta Contrapartida",
             .dicionario = "DICCONTACTBCPART",
             .camposLigacao = "CODIGOEMPRESA;CONTACTBCPART"},
            TextoConferencia("HISTORICO", "Histórico", 300),
            TextoConferencia("DOCUMENTO", "Documento", 20),
            ValorConferencia("VALOR", "Valor"),
            InteiroConferencia("NATUREZA", "Natureza"),
            ValorConferencia("SALDO", "Saldo"),
            TextoConferencia("ORIGEM", "Origem", 1),
            SimNaoConferencia("CONCILIADO", "Conciliado"),
            TextoConferencia("ID", "Identificador", 60),
            InteiroConferencia("STYLE")};
}

// The style of a row: 0 reconciled, 1 selected, 2 both, 3 neither, 4 changed and not saved.
int EstiloConferencia(int selecionado, int conciliado, bool alterado = false) {
    if (alterado) return 4;
    if (conciliado == 1) return selecionado == 1 ? 2 : 0;
    return selecionado == 1 ? 1 : 3;
}

// Only the mark is typed (and, on the entry rows, the history and counterpart); every other column is the
// conference's.
void PrepararGradeConferencia(fw::TnClientDataSet& grade, const std::vector<std::string>& editaveis) {
    for (auto& campo : grade.Fields())
        if (std::find(editaveis.begin(), editaveis.end(), campo.Nome()) == editaveis.end())
            campo.SetReadOnly(true);
    for (const char* nome :
         {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTOBANC", "SEQLCTOBANC", "ID", "STYLE", "ORIGEM"})
        if (auto* campo = grade.FindField(nome)) campo->SetVisible(false);
    grade.FieldByName("SELECIONADO").SetOnValidate([](fw::TnField& campo) {
        if (const auto v = campo.Value(); !v.IsNull() && v.AsInt64() != 0 && v.AsInt64() != 1)
            throw fw::EnField(campo.Nome(), "Informe 1 para selecionar o lançamento ou 0 para deixá-lo.");
    });
}

std::string DecimalCartaoConferencia(const fw::Decimal& v) {
    return fw::RoundValor(v, 2).Rescale(2).ToString();
}

} // namespace

fw::DeclaracaoProcesso DeclaracaoConferenciaExtrato(const char* caption, const char* menu,
                                                    bool investimento) {
    fw::DeclaracaoProcesso d{
        .caption = caption,
        .itens =
            {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true, .visivel = false},
             {.alias = "pCodigoContaBancaria", .dicionario = "CODIGOCONTABANCARIA", .requerido = true},
             fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
             fw::ItemDataConsulta("pDataFinal", "Data Final"),
             {.alias = "pExibirLctoConciliado",
              .caption = "Exibir Lançamentos Conciliados",
              .tipo = fw::TipoItemParam::SimNao,
              .padrao = "1",
              .requerido = true,
              .listaValores = "Sim=1;Não=0"}},
        .resultados = {{.nome = kResultadoExtratoConferencia,
                        .campos = CamposExtratoConferencia(),
                        .totaisGrade = false,
                        .sinteticas = std::nullopt,
                        .edicao = fw::EdicaoResultado{.acaoSalvar = "actMarcarExtrato"}},
                       {.nome = kResultadoLctosConferencia,
                        .campos = CamposLctosConferencia(),
                        .totaisGrade = false,
                        .sinteticas = std::nullopt,
                        .edicao = fw::EdicaoResultado{.acaoSalvar = "actSalvarLctoCtb"}}},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "00 Áreas de Trabalho\\00 Conciliação Bancária e Financeira\\30 Conferência",
                   .caption = menu,
                   .ordem = 10}},
    };
    if (investimento)
        d.itens.push_back({.alias = "pCodigoInvestimento",
                           .caption = "Tipo de Investimento",
                           .tipo = fw::TipoItemParam::Inteiro,
                           .requerido = true});
    return d;
}

TVornDPConferenciaExtratoBase::TVornDPConferenciaExtratoBase(fw::Sessao& s,
                                                             const fw::DeclaracaoProcesso& declaracao,
                                                             TnTipoMovimento tipo)
    : TnDMPowerParam(s, declaracao), tipo_(tipo), conferencia_(s, tipo) {
    for (const char* nome : {kResultadoExtratoConferencia, kResultadoLctosConferencia}) {
        auto& grade = Resultado(nome);
        PrepararGradeConferencia(grade,
                                 nome == std::string_view(kResultadoExtratoConferencia)
                                     ? std::vector<std::string>{"SELECIONADO"}
                                     : std::vector<std::string>{"SELECIONADO", "HISTORICO", "CONTACTBCPART"});
        grade.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
            // Only the listed rows are marked.
            if (!preenchendo_) throw fw::EAbort();
        });
    }
    AddAction("actMarcarExtrato", "Selecionar", [this](fw::TnAction&) { AplicarMarcas(); });
    AddAction("actSalvarLctoCtb", "Salvar Lançamentos", [this](fw::TnAction&) { SalvarLctos(); });
    AddAction("actConciliar", "Conciliar", [this](fw::TnAction&) { Conciliar(); });
    AddAction("actDesconciliar", "Desconciliar", [this](fw::TnAction&) { Desconciliar(); });
    AddAction("actGerarLctoContabil", "Gerar Lançamentos", [this](fw::TnAction&) { GerarLctos(); });
    for (const char* acao : {"actConciliar", "actDesconciliar", "actGerarLctoContabil"})
        PublicarAcaoResultado(acao);
    auto& abrir = AddAction("actEditarLcto", "Abrir Lançamento", [this](fw::TnAction&) { AbrirLcto(); });
    abrir.SetHint("Abrir o lançamento da linha na tela de lançamentos contábeis");
    abrir.SetAtalho("Ctrl+Enter");
    AddAction("nActDatasetReplicar", "Replicar Conta Contraparte", [this](fw::TnAction&) {
        ReplicarContaContraparte();
    }).SetHint("Replicar Conta Contraparte");
    AddAction("actCancelar", "Cancelar", [this](fw::TnAction&) {
        Cancelar();
    }).SetHint("Descartar as alterações não salvas dos lançamentos");
    for (const char* acao : {"actEditarLcto", "nActDatasetReplicar", "actCancelar"})
        fw::PublicarAcaoDoResultado(*this, acao, kResultadoLctosConferencia);
}

TConciliacaoBancariaParams TVornDPConferenciaExtratoBase::LerPainel() {
    auto params = LerParamsConciliacao([this](std::string_view alias) -> std::optional<std::string> {
        if (!TemParam(alias)) return std::nullopt;
        return Param(alias).GetAsString();
    });
    params.TipoMovimento = static_cast<int>(tipo_);
    return params;
}

void TVornDPConferenciaExtratoBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    conferencia_.Validar(LerPainel());
}

void TVornDPConferenciaExtratoBase::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    conferencia_.Carregar(LerPainel());
    PreencherGrades();
}

void TVornDPConferenciaExtratoBase::PreencherGrades() {
    preenchendo_ = true;
    auto& extrato = Resultado(kResultadoExtratoConferencia);
    auto& lctos = Resultado(kResultadoLctosConferencia);
    try {
        extrato.EmptyDataSet();
        for (const auto& l : conferencia_.Linhas()) {
            extrato.Append();
            const auto campo = [&](const char* nome, const fw::Variant& v) {
                fw::GravarAutomatico(extrato.FieldByName(nome), v);
            };
            campo("SELECIONADO", l.selecionado);
            campo("CODIGOEMPRESA", l.chave.empresa);
            campo("CODIGOESTAB", l.chave.estab);
            campo("CONTACTB", static_cast<long long>(l.chave.conta));
            campo("DATALCTOBANC", l.chave.data);
            campo("SEQLCTOBANC", static_cast<long long>(l.chave.sequencia));
            campo("DATA", l.data);
            campo("DESCRICAOBANCARIA", l.descricao);
            campo("DOCUMENTO", l.documento);
            if (l.contaCpart > 0) campo("CONTACTBCPART", static_cast<long long>(l.contaCpart));
            campo("DESCRCONTACPARTE", l.descrContaCpart);
            campo("VALOR", l.valor);
            campo("SALDO", l.saldo);
            campo("INNATUREZA", l.natureza);
            campo("CONCILIADO", l.conciliado);
            campo("ID", l.id);
            campo("STYLE", EstiloConferencia(l.selecionado, l.conciliado));
            extrato.Post();
        }
        lctos.EmptyDataSet();
        lctosNaGrade_ = conferencia_.LctosVisiveis();
        for (const auto i : lctosNaGrade_) {
            const auto& l = conferencia_.Lctos()[i];
            lctos.Append();
            const auto campo = [&](const char* nome, const fw::Variant& v) {
                fw::GravarAutomatico(lctos.FieldByName(nome), v);
            };
            campo("SELECIONADO", l.selecionado);
            campo("CODIGOEMPRESA", l.chave.empresa);
            campo("CODIGO", static_cast<long long>(l.chave.chave));
            campo("DATA", l.data);
            if (l.contaCpart > 0) campo("CONTACTBCPART", static_cast<long long>(l.contaCpart));
            campo("HISTORICO", l.historico);
            campo("DOCUMENTO", l.documento);
            campo("VALOR", l.valor);
            campo("NATUREZA", l.natureza);
            campo("SALDO", l.saldo);
            campo("ORIGEM", l.origem);
            campo("CONCILIADO", l.conciliado);
            campo("ID", l.id);
            campo("STYLE",
                  EstiloConferencia(l.selecionado, l.conciliado, SalvarLctosConferencia::Alterado(l)));
            lctos.Post();
        }
    } catch (...) {
        preenchendo_ = false;
        throw;
    }
    preenchendo_ = false;
    extrato.First();
    lctos.First();
}

void TVornDPConferenciaExtratoBase::AtualizarMarcas() {
    // The grids keep the conference's order: row i is row i.
    const auto percorrer = [](fw::TnClientDataSet& grade, auto&& marca) {
        std::size_t i = 0;
        for (grade.First(); !grade.Eof(); grade.Next(), ++i)
            marca(grade, i);
    };
    const auto linhas = [&](fw::TnClientDataSet& grade, std::size_t i) {
        const bool marcada = grade.FieldByName("SELECIONADO").AsInteger() == 1;
        if (i >= conferencia_.Linhas().size() || marcada == (conferencia_.Linhas()[i].selecionado == 1))
            return;
        if (const auto recusa = conferencia_.SelecionarLinha(i, marcada)) fw::nShowMessage(*recusa);
    };
    const auto contaCpart = [](fw::TnClientDataSet& grade) {
        const auto& cpart = grade.FieldByName("CONTACTBCPART");
        return cpart.IsNull() ? std::int64_t{0} : cpart.AsInt64();
    };
    // The accounts typed are checked before anything is taken, so that a refusal (on its row) changes
    // nothing.
    const auto conferir = [&](fw::TnClientDataSet& grade, std::size_t i) {
        if (i < lctosNaGrade_.size()) conferencia_.ConferirContaCpart(lctosNaGrade_[i], contaCpart(grade));
    };
    const auto lctos = [&](fw::TnClientDataSet& grade, std::size_t i) {
        if (i >= lctosNaGrade_.size()) return;
        const auto lcto = lctosNaGrade_[i];
        conferencia_.AlterarLcto(lcto, grade.FieldByName("HISTORICO").AsString(), contaCpart(grade));
        const bool marcado = grade.FieldByName("SELECIONADO").AsInteger() == 1;
        if (marcado == (conferencia_.Lctos()[lcto].selecionado == 1)) return;
        conferencia_.SelecionarLcto(lcto, marcado);
    };
    // Both grids show the conference as last written: only the grid the call came from carries the user's
    // marks (both when the call names none).
    const auto origem = fw::ResultadoSelecionado(*this);
    if (origem != kResultadoExtratoConferencia) percorrer(Resultado(kResultadoLctosConferencia), conferir);
    if (origem != kResultadoLctosConferencia) percorrer(Resultado(kResultadoExtratoConferencia), linhas);
    // Marking lines narrows the entry rows shown: the rows read stay those written last.
    if (origem != kResultadoExtratoConferencia) percorrer(Resultado(kResultadoLctosConferencia), lctos);
}

std::optional<std::size_t> TVornDPConferenciaExtratoBase::LctoDaLinhaAtual() {
    auto& grade = Resultado(kResultadoLctosConferencia);
    if (!grade.Active() || grade.IsEmpty() || grade.RecNo() < 1) return std::nullopt;
    const auto linha = static_cast<std::size_t>(grade.RecNo() - 1);
    if (linha >= lctosNaGrade_.size()) return std::nullopt;
    return lctosNaGrade_[linha];
}

void TVornDPConferenciaExtratoBase::AplicarMarcas() {
    AtualizarMarcas();
    PreencherGrades();
}

void TVornDPConferenciaExtratoBase::SalvarLctos() {
    AtualizarMarcas();
    conferencia_.SalvarLctos();
    PreencherGrades();
}

void TVornDPConferenciaExtratoBase::AbrirLcto() {
    // Read before the marks are taken: taking them walks the grid.
    const auto lcto = LctoDaLinhaAtual();
    AtualizarMarcas();
    PreencherGrades();
    if (!lcto) return;
    const auto chave = conferencia_.LctoParaAbrir(*lcto);
    fw::AbrirLctoCtbPorChave(chave.empresa, static_cast<long long>(chave.chave),
                             fmt::format(msg_conferencia::kLctoNaoEncontrado, chave.chave));
}

void TVornDPConferenciaExtratoBase::ReplicarContaContraparte() {
    const auto lcto = LctoDaLinhaAtual();
    AtualizarMarcas();
    if (lcto) conferencia_.ReplicarContaContraparte(*lcto);
    PreencherGrades();
}

void TVornDPConferenciaExtratoBase::Cancelar() {
    conferencia_.Cancelar();
    PreencherGrades();
}

void TVornDPConferenciaExtratoBase::Conciliar() {
    AtualizarMarcas();
    NaLinhaMarcada([this] { conferencia_.Conciliar(); });
    PreencherGrades();
}

void TVornDPConferenciaExtratoBase::GerarLctos() {
    AtualizarMarcas();
    conferencia_.GerarLctos();
    if (const auto semValor = conferencia_.SemValorUltimaGeracao(); semValor > 0)
        Msg(fw::TipoMensagem::Aviso,
            fmt::format("Lançamentos bancários de valor 0,00 sem lançamento contábil gerado: {}", semValor));
    PreencherGrades();
}

void TVornDPConferenciaExtratoBase::Desconciliar() {
    AtualizarMarcas();
    NaLinhaMarcada([this] { conferencia_.Desconciliar(); });
    PreencherGrades();
}

// A refusal is told on the grid's current row, which taking the marks left on the last one: it goes to the
// first marked line, the one refused.
void TVornDPConferenciaExtratoBase::NaLinhaMarcada(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const fw::EnField&) {
        const auto& linhas = conferencia_.Linhas();
        const auto marcada =
            std::find_if(linhas.begin(), linhas.end(), [](const auto& l) { return l.selecionado == 1; });
        auto& grade = Resultado(kResultadoExtratoConferencia);
        if (marcada != linhas.end() && grade.Active()) {
            grade.First();
            grade.MoveBy(static_cast<int>(marcada - linhas.begin()));
        }
        throw;
    }
}

std::vector<fw::CartaoCalculado>
TVornDPConferenciaExtratoBase::CartoesCalculados(std::string_view nome) const {
    const auto totais = conferencia_.Totais();
    if (nome == kResultadoExtratoConferencia) {
        const auto& s = conferencia_.SaldosExtratoPainel();
        return {{.nome = "ExtratoSaldoInicial",
                 .titulo = "Saldo Inicial",
                 .valor = DecimalCartaoConferencia(s.saldoInicial)},
                {.nome = "ExtratoDebito", .titulo = "Débito", .valor = DecimalCartaoConferencia(s.debito)},
                {.nome = "ExtratoCredito", .titulo = "Crédito", .valor = DecimalCartaoConferencia(s.credito)},
                {.nome = "ExtratoSaldoFinal",
                 .titulo = "Saldo Final",
                 .valor = DecimalCartaoConferencia(s.saldoFinal)},
                {.nome = "TotalLancamentoExtratoCard",
                 .titulo = "Total Selecionado Extrato",
                 .valor = DecimalCartaoConferencia(totais.extrato)}};
    }
    if (nome == kResultadoLctosConferencia) {
        const auto& s = conferencia_.SaldosLctosPainel();
        return {{.nome = "LctoSaldoInicial",
                 .titulo = "Saldo Inicial",
                 .valor = DecimalCartaoConferencia(s.saldoAnterior)},
                {.nome = "LctoDebito", .titulo = "Débito", .valor = DecimalCartaoConferencia(s.debito)},
                {.nome = "LctoCredito", .titulo = "Crédito", .valor = DecimalCartaoConferencia(s.credito)},
                {.nome = "LctoSaldoFinal",
                 .titulo = "Saldo Final",
                 .valor = DecimalCartaoConferencia(s.saldoAtual)},
                {.nome = "TotalLancamentoContabilCard",
                 .titulo = "Total Selecionado Contábeis",
                 .valor = DecimalCartaoConferencia(totais.contabil)},
                {.nome = "TotalDiferencaCard",
                 .titulo = "Diferença",
                 .valor = DecimalCartaoConferencia(totais.diferenca),
                 .cor = totais.diferenca.IsZero() ? "black" : "red"}};
    }
    return {};
}

} // namespace vorn
