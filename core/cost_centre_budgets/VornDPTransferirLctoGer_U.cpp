#include "core/cost_centre_budgets/VornDPTransferirLctoGer_U.h"

#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Decimal.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <exception>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

constexpr const char* kClasseDPTransferirLctoGer = "TVornDPTransferirLctoGer";
constexpr const char* kEmpresaDPTransferirLctoGer = "pCodigoEmpresa";
constexpr const char* kNaturezaDPTransferirLctoGer = "pNaturLcto";
constexpr const char* kAtualDPTransferirLctoGer = "pCentroCustoAtual";
constexpr const char* kNovoDPTransferirLctoGer = "pCentroCustoNovo";
constexpr const char* kInicioDPTransferirLctoGer = "pDataIni";
constexpr const char* kFimDPTransferirLctoGer = "pDataFim";
constexpr const char* kContasDPTransferirLctoGer = "pContaCtb";
constexpr const char* kChaveInicialDPTransferirLctoGer = "pChaveInicial";
constexpr const char* kChaveFinalDPTransferirLctoGer = "pChaveFinal";
constexpr int kDebitoDPTransferirLctoGer = 2;
constexpr int kCreditoDPTransferirLctoGer = 3;

fw::DeclaracaoProcesso MontarDeclDPTransferirLctoGer() {
    return {
        .caption = "Transferir Lançamentos Gerenciais",
        .itens = {fw::ItemEmpresaConsulta(),
                  {.alias = kNaturezaDPTransferirLctoGer,
                   .caption = "Natureza dos Lançamentos",
                   .hint = "Informe o tipo da natureza dos lançamentos gerenciais",
                   .tipo = fw::TipoItemParam::Combo,
                   .padrao = "1",
                   .requerido = true,
                   .listaValores = "Ambos=1;Débito=2;Crédito=3"},
                  {.alias = kAtualDPTransferirLctoGer,
                   .caption = "Centro de Custo Atual",
                   .tipo = fw::TipoItemParam::Inclusao,
                   .dicionario = "CODIGOCENTROCUSTO"},
                  {.alias = kNovoDPTransferirLctoGer,
                   .caption = "Centro de Custo Novo",
                   .tipo = fw::TipoItemParam::Inteiro,
                   .dicionario = "CODIGOCENTROCUSTO",
                   .requerido = true},
                  fw::ItemDataConsulta(kInicioDPTransferirLctoGer, "Data Inicial"),
                  fw::ItemDataConsulta(kFimDPTransferirLctoGer, "Data Final"),
                  {.alias = kContasDPTransferirLctoGer,
                   .tipo = fw::TipoItemParam::Inclusao,
                   .dicionario = "CONTACTB"},
                  {.alias = kChaveInicialDPTransferirLctoGer,
                   .caption = "Sequência Inicial",
                   .tipo = fw::TipoItemParam::Numero,
                   .dicionario = "DICNUMERICO"},
                  {.alias = kChaveFinalDPTransferirLctoGer,
                   .caption = "Sequência Final",
                   .tipo = fw::TipoItemParam::Numero,
                   .dicionario = "DICNUMERICO"}},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
                   .caption = "Transferir Lançamentos Gerenciais",
                   .ordem = 70}},
    };
}

const fw::DeclaracaoProcesso& DeclDPTransferirLctoGer() {
    static const auto declaracao = MontarDeclDPTransferirLctoGer();
    return declaracao;
}

Decimal DecimalDPTransferirLctoGer(const Variant& v) {
    return v.IsNull() ? Decimal() : v.AsDecimal();
}

// A managerial line of the new cost centre as it will be written.
struct LinhaDestinoLctoGer {
    Variant conta;
    Variant data;
    Decimal valor;
    std::optional<Decimal> valorMoeda;
    Variant origem;
    bool existia = false;
    bool recebeu = false; // a moved line landed on it
};

// A closing of the new cost centre: its signed value (debit positive) and origin.
struct ZeramentoDestino {
    Decimal saldo;
    Variant origem;
    bool existia = false;
};

} // namespace

TVornDPTransferirLctoGer::TVornDPTransferirLctoGer(fw::Sessao& s)
    : TnDMPowerParam(s, DeclDPTransferirLctoGer()) {}

void TVornDPTransferirLctoGer::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    for (const char* alias : {kAtualDPTransferirLctoGer, kContasDPTransferirLctoGer}) {
        try {
            fw::ParseIntervalo(fw::Trim(Param(alias).GetAsString()));
        } catch (const fw::EFiltroInvalido& e) {
            throw fw::EnParam(alias, e.what());
        }
    }
    empresa_ = Param(kEmpresaDPTransferirLctoGer).GetAsInteger();
    natureza_ = Param(kNaturezaDPTransferirLctoGer).GetAsInteger();
    centrosAtuais_ = fw::Trim(Param(kAtualDPTransferirLctoGer).GetAsString());
    centroNovo_ = Param(kNovoDPTransferirLctoGer).GetAsInt64();
    inicio_ = Param(kInicioDPTransferirLctoGer).GetAsDate();
    fim_ = Param(kFimDPTransferirLctoGer).GetAsDate();
    contas_ = fw::Trim(Param(kContasDPTransferirLctoGer).GetAsString());
    chaveInicial_ = Param(kChaveInicialDPTransferirLctoGer).GetAsInt64();
    chaveFinal_ = Param(kChaveFinalDPTransferirLctoGer).GetAsInt64();

    if (empresa_ == 0)
        throw fw::EnParam(kNaturezaDPTransferirLctoGer, "Não há Empresa ou Filial selecionada!");
    if (inicio_.IsNull()) throw fw::EnParam(kInicioDPTransferirLctoGer, "Data Inicial incorreta!");
    if (fim_.IsNull()) throw fw::EnParam(kFimDPTransferirLctoGer, "Data Final incorreta!");
    if (inicio_ > fim_)
        throw fw::EnParam(kInicioDPTransferirLctoGer, "A Data Inicial deve ser inferior a Data Final!");
    if (const auto recusa = fw::VerificarPeriodoUsuario(empresa_, inicio_, fim_); !recusa.empty())
        throw fw::EnParam(kInicioDPTransferirLctoGer, recusa);
    const auto tipo = GetSessao().SQL().PegarValorCampo(
        "CENTROCUSTO", "TIPOCENTROCUSTO", "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCentro",
        {Variant(empresa_), Variant(centroNovo_)});
    if (tipo.IsNull())
        throw fw::EnParam(kNovoDPTransferirLctoGer, "O novo Centro de Custo não foi encontrado!");
    if (tipo.AsInt() != 2)
        throw fw::EnParam(kNovoDPTransferirLctoGer, "O novo Centro de Custo selecionado deve ser analítico");
}

std::string TVornDPTransferirLctoGer::CondicaoNatureza(const char* coluna) const {
    if (natureza_ == kDebitoDPTransferirLctoGer) return fmt::format(" AND {} = 1", coluna);
    if (natureza_ == kCreditoDPTransferirLctoGer) return fmt::format(" AND {} = -1", coluna);
    return {};
}

// The selections are read as codes, never pasted into a statement; an empty one takes every code.
bool TVornDPTransferirLctoGer::Selecionada(std::int64_t conta, std::int64_t centro) const {
    return (contas_.empty() || fw::CheckInInclusion(contas_, conta)) &&
           (centrosAtuais_.empty() || fw::CheckInInclusion(centrosAtuais_, centro));
}

void TVornDPTransferirLctoGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (fw::nMessageDlg("Deseja realmente efetuar a atualização dos lançamentos gerenciais?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        std::string(kClasseDPTransferirLctoGer) + ".Confirmar") != 0) {
        Msg(fw::TipoMensagem::Aviso, "Operação cancelada pelo Usuário.");
        return;
    }
    const auto inicio = fw::TempoInicio();
    Contagem contagem;
    try {
        contagem = Transferir();
    } catch (const fw::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The database's own text goes to the log, never to the user.
        fw::Log::Erro("Transferência de lançamentos gerenciais da empresa {}: {}", empresa_, e.what());
        Msg(fw::TipoMensagem::Erro, "Operação cancelada! Nenhum lançamento gerencial foi alterado.");
        return;
    }
    Msg(fw::TipoMensagem::Informacao2, fmt::format("Lançamentos atualizados: {}", contagem.linhas));
    Msg(fw::TipoMensagem::Informacao2, fmt::format("Zeramentos atualizados: {}", contagem.zeramentos));
    Msg(fw::TipoMensagem::Informacao2,
        fmt::format("Zeramentos moeda funcional atualizados: {}", contagem.zeramentosMoeda));
    const auto s = fw::TempoFinal(inicio) / 1000;
    Msg(fw::TipoMensagem::Aviso,
        fmt::format("Operação concluída! Tempo decorrido: {:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60));
}

// Read inside the transaction, so another session's lines of the same cost centres land before or after.
TVornDPTransferirLctoGer::Contagem TVornDPTransferirLctoGer::Transferir() {
    fw::Transacao transacao(GetSessao().GetConexao());
    Contagem contagem;
    Progresso().Iniciar(3, "Transferindo lançamentos gerenciais...");
    contagem.linhas = TransferirLinhas();
    Progresso().Avancar(1, "Transferindo zeramentos gerenciais...");
    contagem.zeramentos = TransferirZeramentos("ZERAMENTOGER", true);
    Progresso().Avancar(1, "Transferindo zeramentos gerenciais, moeda funcional...");
    contagem.zeramentosMoeda = TransferirZeramentos("ZERAMENTOGERMOEDA", false);
    Progresso().Avancar(1, "Aplicando alterações, aguarde...");
    transacao.Confirmar();
    return contagem;
}

int TVornDPTransferirLctoGer::TransferirLinhas() {
    auto& con = GetSessao().GetConexao();
    std::string filtro = "CODIGOEMPRESA = :pEmpresa AND DATALCTOCTB BETWEEN :pInicio AND :pFim";
    std::vector<Variant> valores{Variant(empresa_), Variant(inicio_), Variant(fim_)};
    // The new cost centre's lines of the period, whatever their account: a moved line lands on the
    // entry's line of its nature.
    std::map<std::pair<std::int64_t, int>, LinhaDestinoLctoGer> destinos;
    const auto rsDestino =
        con.ExecuteQuery("SELECT CHAVELCTOCTB, NATURLCTOCTB, CONTACTB, DATALCTOCTB, VALORLCTOGER, "
                         "VALORLCTOGERMOEDA, ORIGEMDADO FROM LCTOGER WHERE " +
                             filtro + " AND CODIGOCENTROCUSTO = :pNovo",
                         {valores[0], valores[1], valores[2], Variant(centroNovo_)});
    for (const auto& l : rsDestino->Linhas())
        destinos[{l[0].AsInt64(), l[1].AsInt()}] = {
            .conta = l[2],
            .data = l[3],
            .valor = DecimalDPTransferirLctoGer(l[4]),
            .valorMoeda = l[5].IsNull() ? std::nullopt : std::optional<Decimal>(l[5].AsDecimal()),
            .origem = l[6],
            .existia = true};

    filtro += CondicaoNatureza("NATURLCTOCTB") + " AND CODIGOCENTROCUSTO <> :pNovo";
    valores.push_back(Variant(centroNovo_));
    if (chaveInicial_ != 0) {
        filtro += " AND CHAVELCTOCTB >= :pChaveInicial";
        valores.push_back(Variant(chaveInicial_));
    }
    if (chaveFinal_ != 0) {
        filtro += " AND CHAVELCTOCTB <= :pChaveFinal";
        valores.push_back(Variant(chaveFinal_));
    }
    const auto rsOrigem =
        con.ExecuteQuery("SELECT CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, DATALCTOCTB, "
                         "VALORLCTOGER, VALORLCTOGERMOEDA, ORIGEMDADO FROM LCTOGER WHERE " +
                             filtro + " ORDER BY CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB",
                         valores);
    int movidas = 0;
    for (const auto& l : rsOrigem->Linhas()) {
        const auto chave = l[0].AsInt64();
        const auto natureza = l[1].AsInt();
        const auto centro = l[2].AsInt64();
        if (!Selecionada(l[3].IsNull() ? 0 : l[3].AsInt64(), centro)) continue;
        auto& destino = destinos[{chave, natureza}];
        destino.conta = l[3];
        destino.data = l[4];
        destino.valor += DecimalDPTransferirLctoGer(l[5]);
        if (!l[6].IsNull()) destino.valorMoeda = destino.valorMoeda.value_or(Decimal()) + l[6].AsDecimal();
        destino.origem = l[7];
        destino.recebeu = true;
        con.ExecuteDirect(
            "DELETE FROM LCTOGER WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave AND "
            "NATURLCTOCTB = :pNatureza AND CODIGOCENTROCUSTO = :pCentro",
            {Variant(empresa_), Variant(chave), Variant(natureza), Variant(centro)});
        ++movidas;
    }
    for (const auto& [chave, d] : destinos) {
        if (!d.recebeu) continue;
        const Variant moeda = d.valorMoeda ? Variant(*d.valorMoeda) : Variant();
        if (d.existia)
            con.ExecuteDirect(
                "UPDATE LCTOGER SET CONTACTB = :pConta, DATALCTOCTB = :pData, VALORLCTOGER = :pValor, "
                "VALORLCTOGERMOEDA = :pMoeda, ORIGEMDADO = :pOrigem WHERE CODIGOEMPRESA = :pEmpresa "
                "AND CHAVELCTOCTB = :pChave AND NATURLCTOCTB = :pNatureza AND CODIGOCENTROCUSTO = "
                ":pNovo",
                {d.conta, d.data, Variant(d.valor), moeda, d.origem, Variant(empresa_), Variant(chave.first),
                 Variant(chave.second), Variant(centroNovo_)});
        else
            con.ExecuteDirect(
                "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                "CONTACTB, DATALCTOCTB, VALORLCTOGER, VALORLCTOGERMOEDA, ORIGEMDADO) VALUES "
                "(:pEmpresa, :pChave, :pNatureza, :pNovo, :pConta, :pData, :pValor, :pMoeda, "
                ":pOrigem)",
                {Variant(empresa_), Variant(chave.first), Variant(chave.second), Variant(centroNovo_),
                 d.conta, d.data, Variant(d.valor), moeda, d.origem});
    }
    return movidas;
}

int TVornDPTransferirLctoGer::TransferirZeramentos(const char* tabela, bool comOrigem) {
    auto& con = GetSessao().GetConexao();
    const std::string origem = comOrigem ? ", ORIGEMDADO" : ", CAST(NULL AS SMALLINT)";
    const std::string periodo = "CODIGOEMPRESA = :pEmpresa AND DATAZERAGER BETWEEN :pInicio AND :pFim";
    const Variant empresa(empresa_), inicio(inicio_), fim(fim_), novo(centroNovo_);
    using ChaveZeramento = std::tuple<int, fw::Data, std::int64_t>; // establishment, day, account
    std::map<ChaveZeramento, ZeramentoDestino> destinos;
    const auto rsDestino =
        con.ExecuteQuery(fmt::format("SELECT CODIGOESTAB, DATAZERAGER, CONTACTB, NATURLCTOGER, "
                                     "VALORZERAGER{} FROM {} WHERE {} AND CODIGOCENTROCUSTO = :pNovo",
                                     origem, tabela, periodo),
                         {empresa, inicio, fim, novo});
    for (const auto& l : rsDestino->Linhas())
        destinos[{l[0].AsInt(), l[1].AsData(), l[2].AsInt64()}] = {
            .saldo = DecimalDPTransferirLctoGer(l[4]) * Decimal(l[3].IsNull() ? 1 : l[3].AsInt()),
            .origem = l[5],
            .existia = true};
    const auto rsOrigem = con.ExecuteQuery(
        fmt::format(
            "SELECT CODIGOESTAB, DATAZERAGER, CONTACTB, NATURLCTOGER, VALORZERAGER{}, CODIGOCENTROCUSTO "
            "FROM {} WHERE {}{} AND CODIGOCENTROCUSTO <> :pNovo ORDER BY CODIGOESTAB, DATAZERAGER, "
            "CODIGOCENTROCUSTO, CONTACTB",
            origem, tabela, periodo, CondicaoNatureza("NATURLCTOGER")),
        {empresa, inicio, fim, novo});
    int movidos = 0;
    std::map<ChaveZeramento, bool> tocados;
    for (const auto& l : rsOrigem->Linhas()) {
        const auto centro = l[6].AsInt64();
        const ChaveZeramento chave{l[0].AsInt(), l[1].AsData(), l[2].AsInt64()};
        if (!Selecionada(std::get<2>(chave), centro)) continue;
        auto& destino = destinos[chave];
        // Closings of different natures are netted, not added under one nature.
        destino.saldo += DecimalDPTransferirLctoGer(l[4]) * Decimal(l[3].IsNull() ? 1 : l[3].AsInt());
        destino.origem = l[5];
        tocados[chave] = true;
        con.ExecuteDirect(
            fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND "
                        "DATAZERAGER = :pData AND CODIGOCENTROCUSTO = :pCentro AND CONTACTB = :pConta",
                        tabela),
            {empresa, l[0], l[1], Variant(centro), l[2]});
        ++movidos;
    }
    for (const auto& [chave, toque] : tocados) {
        const auto& d = destinos.at(chave);
        const auto& [estab, data, conta] = chave;
        const std::vector<Variant> chaveValores{empresa, Variant(estab), Variant(data), novo, Variant(conta)};
        if (d.existia)
            con.ExecuteDirect(
                fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab "
                            "AND DATAZERAGER = :pData AND CODIGOCENTROCUSTO = :pNovo AND CONTACTB = "
                            ":pConta",
                            tabela),
                chaveValores);
        // A closing netted to zero is no closing.
        if (d.saldo == Decimal()) continue;
        auto valores = chaveValores;
        valores.push_back(Variant(d.saldo < Decimal() ? -1 : 1));
        valores.push_back(Variant(d.saldo.Abs()));
        if (comOrigem) valores.push_back(d.origem);
        con.ExecuteDirect(
            fmt::format("INSERT INTO {} (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, "
                        "CONTACTB, NATURLCTOGER, VALORZERAGER{}) VALUES (:pEmpresa, :pEstab, :pData, "
                        ":pNovo, :pConta, :pNatureza, :pValor{})",
                        tabela, comOrigem ? ", ORIGEMDADO" : "", comOrigem ? ", :pOrigem" : ""),
            valores);
    }
    return movidos;
}

static const fw::RegistrarClasse<TVornDPTransferirLctoGer> regDPTransferirLctoGer{
    kClasseDPTransferirLctoGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(DeclDPTransferirLctoGer(), kClasseDPTransferirLctoGer)};

} // namespace vorn
