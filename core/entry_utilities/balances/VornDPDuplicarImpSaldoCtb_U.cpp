#include "core/entry_utilities/balances/VornDPDuplicarImpSaldoCtb_U.h"

#include "core/entry_utilities/balances/MensagensImplSaldo.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ControleCotacao.h"

#include <fmt/format.h>
#include <memory>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPDuplicarImpSaldoCtb = "TVornDPDuplicarImpSaldoCtb";
constexpr const char* kTipoProcesso = "pTipoProcesso";
constexpr const char* kMoedaDestino = "pMoedaDestino";
constexpr int kExcluir = 1;

const fw::DeclaracaoProcesso kDeclaracao{
    .caption = "Duplicar ou Excluir Implantação de Saldo Contábil em Moeda",
    .itens = {{.alias = kTipoProcesso,
               .caption = "Tipo Processamento",
               .hint = "Selecione o tipo de processamento",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Duplicar Implantação para Outra Moeda=0;Excluir Implantação de Outra Moeda=1",
               .posicao = 0},
              {.alias = kMoedaDestino,
               .caption = "Moeda para Destino",
               .hint = "Informe o código da outra moeda para duplicação dos saldos em Real",
               .dicionario = "CODIGOMOEDA",
               .requerido = true,
               .posicao = 1}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = "20 Movimentos",
               .caption = "Duplicar/Excluir Implantação Saldo Contábil Moeda",
               .ordem = 210}},
};

// The national-currency balances to copy, each with its balance type.
constexpr const char* kSqlOrigem =
    "SELECT I.CONTACTB, P.DESCRCONTA, I.TIPOLANCAMENTO, I.DATASALDO, I.NATUREZASALDO, I.VALORSALDO, "
    "I.ORIGEMDADO FROM IMPLSALDOCTB I INNER JOIN PLANOESPEC P ON I.CODIGOEMPRESA = P.CODIGOEMPRESA AND "
    "I.CONTACTB = P.CONTACTB WHERE I.CODIGOEMPRESA = :pCodigoEmpresa AND I.CODIGOESTAB = :pCodigoEstab AND "
    "I.CODIGOMOEDA = 0 ORDER BY I.CONTACTB, I.TIPOLANCAMENTO";

constexpr const char* kSqlInserir =
    "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, DATASALDO, "
    "NATUREZASALDO, VALORSALDO, ORIGEMDADO, CODIGOUSUARIO, DATAHORAIMPLSALDOCTB) VALUES (:pCodigoEmpresa, "
    ":pCodigoEstab, :pCodigoMoeda, :pTipoLancamento, :pContaCtb, :pDataSaldo, :pNatureza, :pValor, :pOrigem, "
    ":pUsuario, :pDataHora)";

// The destination currency's balances, with the account's description when the chart has it.
constexpr const char* kSqlDestino =
    "SELECT I.CONTACTB, P.DESCRCONTA, I.TIPOLANCAMENTO FROM IMPLSALDOCTB I LEFT JOIN PLANOESPEC P ON "
    "I.CODIGOEMPRESA = P.CODIGOEMPRESA AND I.CONTACTB = P.CONTACTB WHERE I.CODIGOEMPRESA = :pCodigoEmpresa "
    "AND I.CODIGOESTAB = :pCodigoEstab AND I.CODIGOMOEDA = :pCodigoMoeda ORDER BY I.CONTACTB, "
    "I.TIPOLANCAMENTO";

constexpr const char* kSqlExcluir =
    "DELETE FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab AND "
    "CODIGOMOEDA = :pCodigoMoeda AND TIPOLANCAMENTO = :pTipoLancamento AND CONTACTB = :pContaCtb";

std::string Formatar(std::string_view modelo, const auto&... args) {
    return fmt::format(fmt::runtime(modelo), args...);
}

int SelecaoInteira(fw::Sessao& sessao, std::string_view nome) {
    const auto valor = sessao.Selecao().GetParam(nome);
    return valor.IsNull() ? 0 : valor.AsInt();
}

} // namespace

struct TVornDPDuplicarImpSaldoCtb::Contexto {
    int empresa = 0;
    int estab = 0;
    int moeda = 0;
    std::string palavra;
    fw::MarcaTempo inicio;
    int recusadas = 0;
};

TVornDPDuplicarImpSaldoCtb::TVornDPDuplicarImpSaldoCtb(fw::Sessao& s) : TnDMPowerParam(s, kDeclaracao) {}

std::string TVornDPDuplicarImpSaldoCtb::PegarVerificaSelecao() const {
    return "CodigoEmpresa;CodigoEstab";
}

void TVornDPDuplicarImpSaldoCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto moeda = fw::Trim(Param(kMoedaDestino).GetAsString());
    if (moeda == "0") {
        const bool excluir = Param(kTipoProcesso).GetAsInteger() == kExcluir;
        throw fw::EnParam(kMoedaDestino,
                          Formatar(msg::VornSDuplicarImpSaldoMoedaReal, excluir ? "Excluir" : "Duplicar"));
    }
}

void TVornDPDuplicarImpSaldoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    Contexto ctx{.empresa = SelecaoInteira(sessao, "CodigoEmpresa"),
                 .estab = SelecaoInteira(sessao, "CodigoEstab"),
                 .moeda = Param(kMoedaDestino).GetAsInteger(),
                 .palavra = Param(kTipoProcesso).GetAsInteger() == kExcluir ? "Excluir" : "Duplicar"};
    if (fw::nMessageDlg(Formatar(msg::VornSDuplicarImpSaldoConfirma, ctx.palavra),
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        std::string(kClasseDPDuplicarImpSaldoCtb) + ".Confirmar") != 0)
        return;
    if (ctx.palavra == "Excluir")
        Excluir(ctx);
    else
        Duplicar(ctx);
}

void TVornDPDuplicarImpSaldoCtb::Excluir(Contexto& ctx) {
    auto& con = GetSessao().GetConexao();
    const auto linhas =
        con.ExecuteQuery(kSqlDestino, {Variant(ctx.empresa), Variant(ctx.estab), Variant(ctx.moeda)});
    if (linhas->RecordCount() == 0) {
        Msg(fw::TipoMensagem::Erro, std::string(msg::VornSDuplicarImpSaldoMoedaNaoPossui));
        return;
    }
    ctx.inicio = fw::TempoInicio();
    Progresso().Iniciar(static_cast<std::int64_t>(linhas->RecordCount()),
                        "Excluindo Implantação de Saldo...");
    {
        fw::Transacao transacao(con);
        for (std::size_t i = 0; i < linhas->RecordCount(); ++i) {
            const auto conta = linhas->Valor(i, 0);
            try {
                fw::Savepoint linha(con);
                con.ExecuteDirect(kSqlExcluir, {Variant(ctx.empresa), Variant(ctx.estab), Variant(ctx.moeda),
                                                linhas->Valor(i, 2), conta});
                linha.Confirmar();
            } catch (const std::exception&) {
                ++ctx.recusadas;
                Msg(fw::TipoMensagem::Erro, Formatar(msg::VornSNotDuplicarImpSaldo, ctx.palavra,
                                                     conta.AsString(), linhas->Valor(i, 1).AsString()));
            }
            Progresso().Avancar();
        }
        transacao.Confirmar();
    }
    Concluir(ctx);
}

void TVornDPDuplicarImpSaldoCtb::Duplicar(Contexto& ctx) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto origem = con.ExecuteQuery(kSqlOrigem, {Variant(ctx.empresa), Variant(ctx.estab)});
    if (origem->RecordCount() == 0) {
        Msg(fw::TipoMensagem::Erro, std::string(msg::VornSDuplicarImpSaldoEmpNaoPossui));
        return;
    }
    // One rate for all: the quotation of the first balance's date under the currency's rule.
    const auto tipoCotacao =
        sessao.SQL().PegarValorCampo("MOEDA", "TIPOCOTACAO", "CODIGOMOEDA = :pMoeda", {Variant(ctx.moeda)});
    const auto dataCotacao = fw::ControleCotacao(con).RetornaDataValidaCotacao(
        tipoCotacao.IsNull() ? 0 : tipoCotacao.AsInt(), origem->Valor(0, 3).AsData(), ctx.moeda);
    const auto taxa = sessao.SQL().PegarValorCampo("COTACAO", "VALORCOTACAO",
                                                   "CODIGOMOEDA = :pMoeda AND DATACOTACAO = :pData",
                                                   {Variant(ctx.moeda), Variant(dataCotacao)});
    if (taxa.IsNull() || taxa.AsDecimal() == fw::Decimal()) {
        Msg(fw::TipoMensagem::Erro, Formatar(msg::VornSDuplicarImpSaldoSemCotacao, dataCotacao.ToString()));
        return;
    }
    const fw::Decimal cotacao = taxa.AsDecimal();
    const Variant usuario(sessao.GetUsuario().codigo);
    const Variant agora(fw::DataHora::Agora());
    ctx.inicio = fw::TempoInicio();
    Progresso().Iniciar(static_cast<std::int64_t>(origem->RecordCount()),
                        "Duplicando Implantação de Saldo...");
    {
        fw::Transacao transacao(con);
        for (std::size_t i = 0; i < origem->RecordCount(); ++i) {
            const auto conta = origem->Valor(i, 0);
            const auto valor = fw::RoundValor(fw::Dividir(origem->Valor(i, 5).AsDecimal(), cotacao, 18));
            try {
                fw::Savepoint linha(con);
                con.ExecuteDirect(kSqlInserir,
                                  {Variant(ctx.empresa), Variant(ctx.estab), Variant(ctx.moeda),
                                   origem->Valor(i, 2), conta, origem->Valor(i, 3), origem->Valor(i, 4),
                                   Variant(valor), origem->Valor(i, 6), usuario, agora});
                linha.Confirmar();
            } catch (const std::exception&) {
                ++ctx.recusadas;
                Msg(fw::TipoMensagem::Erro, Formatar(msg::VornSNotDuplicarImpSaldo, ctx.palavra,
                                                     conta.AsString(), origem->Valor(i, 1).AsString()));
            }
            Progresso().Avancar();
        }
        transacao.Confirmar();
    }
    Concluir(ctx);
}

// The rows that went through stay; refused ones end the run with an error after their messages.
void TVornDPDuplicarImpSaldoCtb::Concluir(const Contexto& ctx) {
    if (ctx.recusadas > 0) throw fw::ENError(std::string(msg::VornSImplSaldoNaoProcessados));
    const auto ms = fw::TempoFinal(ctx.inicio);
    const auto s = ms / 1000;
    Msg(fw::TipoMensagem::Aviso,
        fmt::format("Operação concluída! Tempo decorrido: {:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60));
}

static const fw::RegistrarClasse<TVornDPDuplicarImpSaldoCtb> regDPDuplicarImpSaldoCtb{
    kClasseDPDuplicarImpSaldoCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclaracao, kClasseDPDuplicarImpSaldoCtb)};

} // namespace vorn
