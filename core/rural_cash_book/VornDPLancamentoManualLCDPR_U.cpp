#include "core/rural_cash_book/VornDPLancamentoManualLCDPR_U.h"

#include "core/rural_cash_book/CamposRateioLCDPR.h"
#include "core/rural_cash_book/GravacaoRateioLCDPR.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <functional>

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPLancamentoManualLCDPR{
    .caption = "Lançamento Manual",
    .itens =
        {{.alias = "pCodigoEmpresa", .caption = "Empresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .caption = "Filial", .dicionario = "CODIGOESTAB", .requerido = true},
         {.alias = "pDataLcto",
          .caption = "Data",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .requerido = true},
         {.alias = "pCodigoOperacaoLCDPR",
          .caption = "Operação do Produtor Rural",
          .tipo = fw::TipoItemParam::Inteiro},
         {.alias = "pCodigoPessoa", .caption = "Participante", .dicionario = "CODIGOPESSOA"},
         {.alias = "pContaCtbDeb", .caption = "Debite", .dicionario = "CONTACTB"},
         {.alias = "pContaCtbCred", .caption = "Credite", .dicionario = "CONTACTB"},
         {.alias = "pCodigoHistCtb",
          .caption = "Histórico",
          .dicionario = "CODIGOHISTCTBATIVO",
          .requerido = true},
         {.alias = "pComplHist", .caption = "Complemento", .tipo = fw::TipoItemParam::Texto},
         {.alias = "pValor", .caption = "Valor", .dicionario = "DICVALOR", .requerido = true}},
    .resultados =
        {{.nome = TVornDPLancamentoManualLCDPR::kGrade,
          .campos =
              {InteiroRateioLCDPR("CODIGOEMPRESACONTA"),
               InteiroRateioLCDPR("CODIGOEMPRESA", "Empresa"),
               InteiroRateioLCDPR("CODIGOESTAB", "Filial"),
               {.nome = "CODIGOPESSOA", .caption = "Contraparte", .dicionario = "CODIGOPESSOA"},
               {.nome = "PERCENTUAL",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 2,
                .caption = "Percentual Contraparte",
                .formato = "#,##0.00"},
               ChaveRateioLCDPR("CONTACTBDEB", "Debite"),
               ChaveRateioLCDPR("CONTACTBCRED", "Credite"),
               fw::CampoValorResultado("VALOR", "Valor"),
               InteiroRateioLCDPR("CODIGOIMOVEL"),
               {.nome = "NOMEIMOVEL", .tipo = fw::TipoCampo::String, .tamanho = 50, .caption = "Imóvel"},
               {.nome = "TIPODOCUMENTO", .caption = "Tipo Documento", .dicionario = "TIPODOCUMENTOQ100"},
               InteiroRateioLCDPR("TIPOLANCAMENTOLCDPR", "Tipo Lançamento LCDPR"),
               {.nome = "ORIGEMRECURSO", .caption = "Origem Recurso", .dicionario = "ORIGEMRECURSOQ100"},
               {.nome = "CODIGOCONTABANCARIA",
                .caption = "Conta Bancária",
                .dicionario = "CODIGOCONTABANCARIA"},
               InteiroRateioLCDPR("TIPOALTERACAO")},
          .totaisGrade = false,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar", .campoEstilo = "TIPOALTERACAO"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "00 Áreas de Trabalho\\05 Produtor Rural\\03 Lançamentos",
               .caption = "Lançamentos Manuais",
               .ordem = 3,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoProdutorRural"}},
};

constexpr const char* kMsgSemContaManualLCDPR = "Obrigatório relacionar uma Conta Débito ou Conta Crédito";

} // namespace

TVornDPLancamentoManualLCDPR::TVornDPLancamentoManualLCDPR(fw::Sessao& s)
    : TVornDPGerarRateioLancamentoBase(s, kDeclDPLancamentoManualLCDPR) {
    CriarTab("tabRateio", "Rateio");
    SetActionGravar(true);
    AddAction("nActSalvarLancamentos", "Salvar Lançamentos", [this](fw::TnAction&) {
        SalvarLancamentos();
    }).SetHint("Salvar Lançamentos");
    PublicarAcaoResultado("nActSalvarLancamentos");
    auto& g = Grade();
    for (const char* nome : {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOPESSOA", "PERCENTUAL", "VALOR",
                             "TIPOLANCAMENTOLCDPR", "NOMEIMOVEL"})
        g.FieldByName(nome).SetReadOnly(true);
    for (const char* nome : {"CODIGOEMPRESACONTA", "CODIGOIMOVEL", "TIPOALTERACAO"})
        g.FieldByName(nome).SetVisible(false);
    g.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        if (preenchendo_) return;
        if (fw::Trim(ds.FieldByName("ORIGEMRECURSO").AsString()) != "111")
            ds.FieldByName("CODIGOCONTABANCARIA").SetValue(fw::Variant());
        ValidarContaBancaria(ds);
        // Drawn apart once it differs from what the apportionment proposed.
        fw::GravarAutomatico(ds.FieldByName("TIPOALTERACAO"), fw::Variant(2));
        SetTemAlteracao(true);
    });
}

void TVornDPLancamentoManualLCDPR::ValidarDado() {
    TVornDPGerarRateioLancamentoBase::ValidarDado();
    if (!Param("pDataLcto").TentarData()) throw fw::EnParam("pDataLcto", "Informe uma data válida.");
    const auto valor = fw::Decimal::TryParseAny(fw::Trim(Param("pValor").GetAsString()));
    if (!valor || *valor <= fw::Decimal()) throw fw::EnParam("pValor", "Informe um valor maior que zero.");
    const auto operacao = fw::InteiroOuZero(fw::Trim(Param("pCodigoOperacaoLCDPR").GetAsString()));
    if (operacao != 0 &&
        !GetSessao().SQL().PegarTemRegistro("OPERACAOLCDPR", "CODIGOOPERACAOLCDPR",
                                            "CODIGOOPERACAOLCDPR = :pOperacao", {fw::Variant(operacao)}))
        throw fw::EnParam("pCodigoOperacaoLCDPR",
                          fmt::format("Operação do Produtor Rural {} não cadastrada.", operacao));
    // The participant is asked exactly when an operation is.
    if (operacao != 0 && fw::InteiroOuZero(fw::Trim(Param("pCodigoPessoa").GetAsString())) == 0)
        throw fw::EnParam("pCodigoPessoa", "Informe o Participante.");
}

TVornDPLancamentoManualLCDPR::Movimento TVornDPLancamentoManualLCDPR::CarregarParametros() {
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    const auto numero = [&texto](const char* alias) -> std::int64_t {
        const auto v = fw::Decimal::TryParseAny(texto(alias));
        return v ? v->ToInt64() : 0;
    };
    Movimento m{.empresa = fw::InteiroOuZero(texto("pCodigoEmpresa")),
                .estab = fw::InteiroOuZero(texto("pCodigoEstab")),
                .data = Param("pDataLcto").TentarData().value_or(fw::Data()),
                .operacao = fw::InteiroOuZero(texto("pCodigoOperacaoLCDPR")),
                .participante = numero("pCodigoPessoa"),
                .contaDebito = numero("pContaCtbDeb"),
                .contaCredito = numero("pContaCtbCred"),
                .historico = fw::InteiroOuZero(texto("pCodigoHistCtb")),
                .complemento = Param("pComplHist").GetAsString(),
                .valor = fw::Decimal::TryParseAny(texto("pValor")).value_or(fw::Decimal())};
    GetSessao().ExigirEmpresa(m.empresa);
    return m;
}

void TVornDPLancamentoManualLCDPR::ExecutarProcesso() {
    TVornDPGerarRateioLancamentoBase::ExecutarProcesso();
    const auto m = CarregarParametros();
    Grade().EmptyDataSet();
    if (m.operacao != 0)
        CarregarRateio(m);
    else
        GerarLancamentoSemOperacao(m);
}

void TVornDPLancamentoManualLCDPR::actGravarExecute() {
    SalvarLancamentos();
}

std::int64_t TVornDPLancamentoManualLCDPR::ContaDaParte(int empresa, std::int64_t contaRateio,
                                                        std::int64_t contaDigitada) {
    if (contaRateio != 0) return contaRateio;
    if (contaDigitada == 0) return 0;
    // The typed account only when the share's company has it.
    const auto rs =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "select CONTACTB from PLANOESPEC where CODIGOEMPRESA = :pEmpresa and CONTACTB = "
                        ":pConta",
                        {fw::Variant(empresa), fw::Variant(static_cast<long long>(contaDigitada))});
    return rs->IsEmpty() ? 0 : contaDigitada;
}

void TVornDPLancamentoManualLCDPR::CarregarRateio(const Movimento& m) {
    ValidarOrigemLctoCtb();
    auto& motor = Rateio();
    motor.Limpar();
    motor.LstLctoCtbParam().push_back({.CodigoEmpresa = m.empresa,
                                       .CodigoEstab = m.estab,
                                       .Data = m.data,
                                       .Operacao = m.operacao,
                                       .Valor = m.valor,
                                       .Participante = m.participante ? std::to_string(m.participante) : "",
                                       .CodigoHistorico = m.historico,
                                       .ComplementoHistorico = m.complemento});
    motor.ProcessarLancamento();
    for (const auto& aviso : motor.Avisos())
        MsgTree(fw::TipoMensagem::Aviso, aviso);
    auto& g = Grade();
    preenchendo_ = true;
    try {
        for (const auto& lcto : motor.LstLancamento())
            for (const auto& op : lcto.LstRateioOperacao)
                for (const auto& e : op.LstRateioExploracao) {
                    g.Append();
                    const auto campo = [&g](const char* nome, const fw::Variant& v) {
                        fw::GravarAutomatico(g.FieldByName(nome), v);
                    };
                    campo("CODIGOEMPRESA", CodigoOuNuloLCDPR(e.CodigoEmpresa));
                    campo("CODIGOEMPRESACONTA", CodigoOuNuloLCDPR(e.CodigoEmpresa));
                    campo("CODIGOESTAB", CodigoOuNuloLCDPR(e.CodigoEstab));
                    campo("CODIGOPESSOA", CodigoOuNuloLCDPR(e.CodigoPessoa));
                    campo("CONTACTBDEB",
                          CodigoOuNuloLCDPR(ContaDaParte(e.CodigoEmpresa, e.ContaDebito, m.contaDebito)));
                    campo("CONTACTBCRED",
                          CodigoOuNuloLCDPR(ContaDaParte(e.CodigoEmpresa, e.ContaCredito, m.contaCredito)));
                    campo("VALOR", fw::Variant(e.Valor));
                    campo("TIPODOCUMENTO", CodigoOuNuloLCDPR(op.TipoDocumento));
                    campo("TIPOLANCAMENTOLCDPR", fw::Variant(op.TipoLancamentoLCDPR));
                    campo("ORIGEMRECURSO",
                          e.OrigemRecurso.empty() ? fw::Variant() : fw::Variant(e.OrigemRecurso));
                    campo("CODIGOCONTABANCARIA", CodigoOuNuloLCDPR(e.ContaBancaria));
                    campo("CODIGOIMOVEL", fw::Variant(e.CodigoImovel));
                    campo("NOMEIMOVEL", fw::Variant(e.NomeImovel));
                    campo("PERCENTUAL", fw::Variant(e.Percentual));
                    campo("TIPOALTERACAO", fw::Variant(0));
                    g.Post();
                }
    } catch (...) {
        preenchendo_ = false;
        throw;
    }
    preenchendo_ = false;
    g.MergeChangeLog();
    g.First();
}

void TVornDPLancamentoManualLCDPR::GerarLancamentoSemOperacao(const Movimento& m) {
    if (m.contaDebito == 0 && m.contaCredito == 0) throw fw::EnParam("pContaCtbDeb", kMsgSemContaManualLCDPR);
    GrupoLctoLCDPR grupo{.empresa = m.empresa,
                         .estab = m.estab,
                         .data = m.data,
                         .historico = CodigoOuNuloLCDPR(m.historico),
                         .complemento = m.complemento,
                         // A side not typed stays empty, never account 0.
                         .principal = DetalheLctoLCDPR{.empresa = m.empresa,
                                                       .estab = m.estab,
                                                       .contaDebito = m.contaDebito,
                                                       .contaCredito = m.contaCredito,
                                                       .valor = m.valor,
                                                       .origem = kOrigemContabilidade}};
    auto& con = GetSessao().GetConexao();
    {
        fw::Transacao transacao(con);
        GravacaoRateioLCDPR(GetSessao(), "LCDPR").Gravar(grupo);
        transacao.Confirmar();
    }
    MsgTree(fw::TipoMensagem::Sucesso, "Lançamento Gerado com Sucesso!");
    LimparParametros();
}

void TVornDPLancamentoManualLCDPR::SalvarLancamentos() {
    auto& g = Grade();
    if (g.EmEdicao()) g.Post();
    if (g.RecordCount() == 0)
        throw fw::ENError("Nenhum rateio a gravar. Execute o processo para carregar o rateio.");
    for (g.First(); !g.Eof(); g.Next()) {
        if (InteiroCampo(g, "CODIGOEMPRESA") == 0) continue;
        if (InteiroCampo(g, "CONTACTBDEB") == 0 && InteiroCampo(g, "CONTACTBCRED") == 0)
            throw fw::EnField("CONTACTBDEB", "Informe a Conta de Debite ou Credite.");
        if (fw::Trim(g.FieldByName("ORIGEMRECURSO").AsString()).empty() &&
            InteiroCampo(g, "TIPOLANCAMENTOLCDPR") != TVornRateioLancamento::kTipoSemQ100)
            throw fw::EnField("ORIGEMRECURSO", "Origem Recurso inválido.");
        ValidarContaBancaria(g);
    }
    const auto m = CarregarParametros();
    const auto origem = PegarOrigemLctoCtb();
    GrupoLctoLCDPR grupo{.empresa = m.empresa,
                         .estab = m.estab,
                         .data = m.data,
                         .historico = CodigoOuNuloLCDPR(m.historico),
                         .complemento = m.complemento,
                         .operacao = m.operacao,
                         .participante = m.participante,
                         .principal = DetalheLctoLCDPR{.empresa = m.empresa,
                                                       .estab = m.estab,
                                                       .contaDebito = m.contaDebito,
                                                       .contaCredito = m.contaCredito,
                                                       .valor = m.valor,
                                                       .origem = kOrigemContabilidade}};
    for (g.First(); !g.Eof(); g.Next()) {
        // The movement's participant in the Q100 record, not the share's counterparty.
        auto d = DetalheDaParte(g, origem, m.participante);
        // A share without company or establishment, or of nothing, writes nothing.
        if (d.empresa == 0 || d.estab == 0 || d.valor <= fw::Decimal()) continue;
        grupo.detalhes.push_back(std::move(d));
    }
    ChecarSomaDasPartes(grupo, m.valor);
    // All or nothing: a failure leaves no entry, Q100 record or relation, and nothing pending for a retry.
    auto& con = GetSessao().GetConexao();
    {
        fw::Transacao transacao(con);
        GravacaoRateioLCDPR(GetSessao(), "LCDPR").Gravar(grupo);
        transacao.Confirmar();
    }
    MsgTree(fw::TipoMensagem::Sucesso, "Lançamentos de Rateio(s) Gerados com Sucesso!");
    LimparParametros();
}

// Nothing of the movement may be lost: the shares written add up to it, or nothing is written.
void TVornDPLancamentoManualLCDPR::ChecarSomaDasPartes(const GrupoLctoLCDPR& grupo,
                                                       const fw::Decimal& valor) {
    fw::Decimal soma;
    for (const auto& d : grupo.detalhes)
        soma += d.valor;
    if (soma != valor)
        throw fw::ENError(fmt::format("As partes do rateio somam {} e o movimento é de {}: nada foi gravado. "
                                      "Confira a empresa, a filial e o valor de cada contraparte.",
                                      soma.Rescale(2).ToStringBR(), valor.Rescale(2).ToStringBR()));
}

void TVornDPLancamentoManualLCDPR::LimparParametros() {
    for (const char* alias : {"pCodigoEstab", "pDataLcto", "pCodigoOperacaoLCDPR", "pValor", "pCodigoPessoa",
                              "pCodigoHistCtb", "pComplHist", "pContaCtbDeb", "pContaCtbCred"})
        Param(alias).SetValue("");
    Grade().EmptyDataSet();
    SetTemAlteracao(false);
}

static const fw::RegistrarClasse<TVornDPLancamentoManualLCDPR> regDPLancamentoManualLCDPR{
    "TVornDPLancamentoManualLCDPR", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLancamentoManualLCDPR, "TVornDPLancamentoManualLCDPR")};

} // namespace vorn
