#include "entry_views/ledger_processes/VornDPLivroCaixaAtividadeRural_U.h"

#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPLivroCaixaRural = "TVornDPLivroCaixaAtividadeRural";
constexpr const char* kCdsSelecaoLivroCaixaRural = "nCdsControleMultiSelecao";
constexpr const char* kCdsPeriodoLivroCaixaRural = "nCdsPeriodo";
constexpr const char* kCdsEmpresaLivroCaixaRural = "nCdsDadosEmpresa";
constexpr const char* kCdsMovimentoLivroCaixaRural = "nCdsDadosMovimento";
constexpr const char* kCdsResumoLivroCaixaRural = "nCdsResumoContas";
// Q100 entry type of payments (costs and investments); every other type is a receipt.
constexpr int kTipoPagamentoLivroCaixaRural = 2;

fw::CampoResultado TextoLivroCaixaRural(std::string nome, int tamanho, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

fw::CampoResultado InteiroLivroCaixaRural(std::string nome, TipoCampo tipo, std::string caption) {
    return {.nome = std::move(nome), .tipo = tipo, .caption = std::move(caption)};
}

fw::CampoResultado CampoSelecaoLivroCaixaRural() {
    return TextoLivroCaixaRural("CodigoMutiSelecao", 15, "Seleção");
}

const fw::DeclaracaoProcesso kDeclDPLivroCaixaRural{
    .caption = "Livro Caixa da Atividade Rural",
    .itens = {{.alias = "pModoImpressao",
               .caption = "Modo Impressão",
               .tipo = TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Texto=0;Gráfico=1",
               .posicao = 0},
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .hint = "Informe a data inicial do filtro",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 1},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .hint = "Informe a data final do filtro",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 2},
              {.alias = "pCodigoEmpresa",
               .caption = "Empresa",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .posicao = 3},
              {.alias = "pCodigoEstab",
               .caption = "Filial",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOESTAB",
               .posicao = 4},
              {.alias = "pCodigoImovel",
               .caption = "Código do Imóvel",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOIMOVELRURAL",
               .posicao = 5},
              {.alias = "pDemonstrarUsuario",
               .caption = "Demonstrar Usuário",
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true,
               .posicao = 6},
              {.alias = "pInformarDataGeracao",
               .caption = "Informar Data de Geração",
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .posicao = 7},
              {.alias = "pDataGeracao",
               .caption = "Data de Geração",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .regras = {.habilitado = "IGUAL (  PINFORMARDATAGERACAO, 1)",
                          .requerido = "IGUAL (  PINFORMARDATAGERACAO, 1)"},
               .posicao = 8}},
    .resultados = {{.nome = kCdsSelecaoLivroCaixaRural,
                    .campos = {InteiroLivroCaixaRural("CODIGOEMPRESA", TipoCampo::Smallint, "Empresa"),
                               InteiroLivroCaixaRural("CODIGOESTAB", TipoCampo::Smallint, "Filial"),
                               CampoSelecaoLivroCaixaRural()},
                    .naWeb = false},
                   {.nome = kCdsPeriodoLivroCaixaRural,
                    .campos = {TextoLivroCaixaRural("CodigoMutiSelecao", 20, "Seleção"),
                               {.nome = "Periodo", .tipo = TipoCampo::Date, .caption = "Período"},
                               TextoLivroCaixaRural("MesAno", 15, "Mês/Ano"),
                               InteiroLivroCaixaRural("CodigoImovel", TipoCampo::Integer, "Imóvel")}},
                   {.nome = kCdsEmpresaLivroCaixaRural,
                    .campos = {TextoLivroCaixaRural("CPFRESPCNO", 18, "CPF/CNPJ"),
                               TextoLivroCaixaRural("NOMEESTAB", 100, "Nome"),
                               TextoLivroCaixaRural("ENDERECOESTAB", 40, "Endereço"),
                               TextoLivroCaixaRural("COMPLENDERESTAB", 50, "Complemento"),
                               InteiroLivroCaixaRural("NUMENDERESTAB", TipoCampo::Integer, "Número"),
                               TextoLivroCaixaRural("BAIRROENDERESTAB", 30, "Bairro"),
                               InteiroLivroCaixaRural("CODIGOMUNIC", TipoCampo::Smallint, "Município"),
                               TextoLivroCaixaRural("NOMEMUNIC", 35, "Nome do Município"),
                               TextoLivroCaixaRural("CEPENDERESTAB", 10, "CEP"),
                               TextoLivroCaixaRural("SIGLAESTADO", 2, "UF"),
                               TextoLivroCaixaRural("NOMEMOEDA", 30, "Moeda"),
                               InteiroLivroCaixaRural("CODIGOEMPRESA", TipoCampo::Smallint, "Empresa"),
                               InteiroLivroCaixaRural("CODIGOESTAB", TipoCampo::Smallint, "Filial"),
                               TextoLivroCaixaRural("NUMEROFONE", 15, "Telefone"),
                               TextoLivroCaixaRural("NOMEEMPRESA", 100, "Nome da Empresa"),
                               TextoLivroCaixaRural("APELIDOESTAB", 10, "Apelido"),
                               CampoSelecaoLivroCaixaRural()}},
                   {.nome = kCdsMovimentoLivroCaixaRural,
                    .campos = {{.nome = "DATALCTOCTB", .tipo = TipoCampo::Date, .caption = "Data"},
                               fw::CampoValorResultado("VALORSAIDA", "Saídas"),
                               fw::CampoValorResultado("VALORENTRADA", "Entradas"),
                               TextoLivroCaixaRural("CONDIGOCONTA", 30, "Conta"),
                               TextoLivroCaixaRural("DESCRICAOCONTA", 50, "Descrição da Conta"),
                               InteiroLivroCaixaRural("CODIGOHISTCTB", TipoCampo::Smallint, "Histórico"),
                               TextoLivroCaixaRural("DESCRHISTCTB", 500, "Descrição do Histórico"),
                               fw::CampoValorResultado("Saldo", "Saldo"),
                               TextoLivroCaixaRural("MesAno", 15, "Mês/Ano"),
                               CampoSelecaoLivroCaixaRural()}},
                   {.nome = kCdsResumoLivroCaixaRural,
                    .campos = {TextoLivroCaixaRural("CONDIGOCONTA", 30, "Conta"),
                               TextoLivroCaixaRural("DESCRICAOCONTA", 50, "Descrição da Conta"),
                               fw::CampoValorResultado("SaldoConta", "Saldo da Conta"),
                               TextoLivroCaixaRural("MesAno", 15, "Mês/Ano"),
                               CampoSelecaoLivroCaixaRural()}}},
    .menus = {{.categoria = "Processos",
               .caption = "Livro Caixa da Atividade Rural",
               .controlaDireito = false}},
};

// One selection row: a company and an establishment (0 when establishments play no part). The pair is the
// key; the text code only labels the row for the report, fixed-width so that no two pairs share it.
struct SelecaoLivroCaixaRural {
    int empresa = 0;
    int estab = 0;
    std::string codigo;
};

std::string CodigoSelecaoLivroCaixaRural(int empresa, int estab) {
    return fmt::format("{:05}.{:05}", empresa, estab);
}

struct PeriodoLivroCaixaRural {
    std::pair<int, int> selecao;
    fw::Data periodo;
    std::string mesAno;
    std::int64_t imovel = 0;
};

struct LinhaLivroCaixaRural {
    fw::Data data;
    Decimal saida;
    Decimal entrada;
    std::optional<std::string> classif;
    std::optional<std::string> descrConta;
    Variant historico;
    std::string textoHistorico;
    Decimal saldo;
    std::string mesAno;
    std::pair<int, int> selecao;
};

struct ResumoLivroCaixaRural {
    std::string descricao;
    Decimal saldo;
};

std::string TextoOuVazioLivroCaixaRural(const Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

// The parent of a classification: without its last level; empty when it has no level separator.
std::string ClassifPaiLivroCaixaRural(const std::string& classif) {
    const auto ponto = classif.rfind('.');
    return ponto == std::string::npos ? std::string() : classif.substr(0, ponto);
}

std::string MesAnoLivroCaixaRural(fw::Data data, bool comImovel, std::int64_t imovel) {
    const auto mes = fw::FormatDateTime("yyyy/MM", data);
    return comImovel ? fmt::format("{}-{}", imovel, mes) : mes;
}

} // namespace

struct TVornDPLivroCaixaAtividadeRural::Execucao {
    bool comEstab = false;
    bool comImovel = false;
    std::vector<SelecaoLivroCaixaRural> selecoes;
    std::vector<PeriodoLivroCaixaRural> periodos;
    // Heading rows by selection: the query's values, in the order of the heading dataset's fields.
    std::map<std::pair<int, int>, std::vector<Variant>> cabecalhos;
    // Synthetic accounts by (company, classification): their description.
    std::map<std::pair<int, std::string>, std::string> sinteticas;
    std::vector<LinhaLivroCaixaRural> linhas;
    // By (selection, MesAno, parent classification).
    std::map<std::tuple<std::pair<int, int>, std::string, std::string>, ResumoLivroCaixaRural> resumo;
};

namespace {

// " AND <condition>" over the codes of a multi-selection text; "" when the text is empty.
std::string CondicaoLivroCaixaRural(const std::string& coluna, const std::string& texto, const char* alias) {
    if (texto.empty()) return {};
    try {
        return fw::FilterInterval(coluna, texto, fw::TipoFiltro::Numerico, true);
    } catch (const fw::ENError& e) {
        throw fw::EnParam(alias, e.what());
    }
}

} // namespace

TVornDPLivroCaixaAtividadeRural::TVornDPLivroCaixaAtividadeRural(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPLivroCaixaRural) {
    // The selection's code only ties the report's parts together: nobody reads it.
    for (const auto& r : Resultados())
        if (auto* selecao = r->FindField("CodigoMutiSelecao")) selecao->SetVisible(false);
}

std::string TVornDPLivroCaixaAtividadeRural::PegarVerificaSelecao() const {
    return {};
}

void TVornDPLivroCaixaAtividadeRural::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    empresas_ = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    imoveis_ = fw::Trim(Param("pCodigoImovel").GetAsString());
    estabs_ = fw::Trim(Param("pCodigoEstab").GetAsString());
    inicio_ = Param("pDataInicial").TentarData().value_or(fw::Data());
    fim_ = Param("pDataFinal").TentarData().value_or(fw::Data());
    // Every month from the first date's to the last date's gets a line: a reversed range has none.
    if (fim_ < inicio_)
        throw fw::EnParam("pDataFinal", "A data final deve ser igual ou posterior à data inicial.");
    if (fw::FilterInterval("CODIGOEMPRESA", empresas_).empty())
        throw fw::EnParam("pCodigoEmpresa", "Informe a empresa.");
    for (const auto& r : Resultados())
        r->EmptyDataSet();
}

void TVornDPLivroCaixaAtividadeRural::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Execucao e;
    e.comEstab = !estabs_.empty();
    e.comImovel = !imoveis_.empty();
    auto& con = GetSessao().GetConexao();
    // One read-only transaction, so every query sees the same books.
    con.StartTransactionRO(1);
    try {
        Progresso().Iniciar(4, "Buscando Lançamentos do Livro Caixa...");
        MontarSelecoes(e);
        Progresso().Avancar();
        MontarCabecalhos(e);
        Progresso().Avancar();
        MontarMovimento(e);
        Progresso().Avancar();
        con.CommitRO(1);
    } catch (...) {
        con.RollBack(1);
        throw;
    }
    GravarResultados(e);
    Progresso().Avancar();
}

void TVornDPLivroCaixaAtividadeRural::MontarSelecoes(Execucao& e) {
    auto& con = GetSessao().GetConexao();
    const auto empresas = CondicaoLivroCaixaRural("EM.CODIGOEMPRESA", empresas_, "pCodigoEmpresa");
    std::string sql;
    if (e.comEstab || e.comImovel)
        sql = "SELECT EM.CODIGOEMPRESA, E.CODIGOESTAB FROM EMPRESA EM JOIN ESTAB E ON E.CODIGOEMPRESA = "
              "EM.CODIGOEMPRESA WHERE 1 = 1" +
              empresas + CondicaoLivroCaixaRural("E.CODIGOESTAB", estabs_, "pCodigoEstab") +
              " ORDER BY EM.CODIGOEMPRESA, E.CODIGOESTAB";
    else
        sql = "SELECT EM.CODIGOEMPRESA, 0 FROM EMPRESA EM WHERE 1 = 1" + empresas +
              " ORDER BY EM.CODIGOEMPRESA";
    const auto rs = con.ExecuteQuery(sql);
    const int meses = fw::MesesEntre(inicio_, fim_) + 1;
    const auto mesesSemImovel = [&](const std::pair<int, int>& chave) {
        for (int i = 0; i < meses; ++i) {
            const auto periodo = inicio_.IncMonth(i);
            e.periodos.push_back({chave, periodo, MesAnoLivroCaixaRural(periodo, false, 0), 0});
        }
    };
    const auto imoveis = CondicaoLivroCaixaRural("I.CODIGOIMOVEL", imoveis_, "pCodigoImovel");
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const int empresa = rs->Valor(i, 0).AsInt();
        const int estab = rs->Valor(i, 1).AsInt();
        const std::pair chave{empresa, estab};
        e.selecoes.push_back({empresa, estab, CodigoSelecaoLivroCaixaRural(empresa, estab)});
        if (!e.comImovel) {
            mesesSemImovel(chave);
            continue;
        }
        const auto props = con.ExecuteQuery(
            "SELECT DISTINCT I.CODIGOIMOVEL, L.CODIGOESTAB FROM IMOVEL I JOIN LCTOCTBQ100 Q ON "
            "Q.CODIGOIMOVEL = "
            "I.CODIGOIMOVEL JOIN LCTOCTB L ON L.CODIGOEMPRESA = Q.CODIGOEMPRESA AND Q.CHAVELCTOCTB = "
            "L.CHAVELCTOCTB WHERE L.DATALCTOCTB BETWEEN :pInicio AND :pFim AND Q.CODIGOEMPRESA = :pEmpresa "
            "AND L.CODIGOESTAB = :pEstab" +
                imoveis + " ORDER BY L.CODIGOESTAB, I.CODIGOIMOVEL",
            {Variant(inicio_), Variant(fim_), Variant(empresa), Variant(estab)});
        for (std::size_t j = 0; j < props->RecordCount(); ++j) {
            const auto imovel = props->Valor(j, 0).AsInt64();
            for (int m = 0; m < meses; ++m) {
                const auto periodo = inicio_.IncMonth(m);
                e.periodos.push_back({chave, periodo, MesAnoLivroCaixaRural(periodo, true, imovel), imovel});
            }
        }
        if (e.periodos.empty()) mesesSemImovel(chave);
    }
}

void TVornDPLivroCaixaAtividadeRural::MontarCabecalhos(Execucao& e) {
    auto& con = GetSessao().GetConexao();
    const auto estabsE = CondicaoLivroCaixaRural("E.CODIGOESTAB", estabs_, "pCodigoEstab");
    const auto sql =
        "SELECT DISTINCT E.CODIGOEMPRESA, E.CODIGOESTAB, E.TIPOINSCR, E.CPFRESPCNO, E.INSCRFEDERAL, "
        "E.NOMEESTAB, E.ENDERECOESTAB, E.COMPLENDERESTAB, E.NUMENDERESTAB, E.BAIRROENDERESTAB, "
        "E.CODIGOMUNIC, "
        "MU.NOMEMUNIC, E.CEPENDERESTAB, E.SIGLAESTADO, E.DDDFONE, E.NUMEROFONE, M.NOMEMOEDA, EM.NOMEEMPRESA, "
        "E.APELIDOESTAB FROM ESTAB E JOIN EMPRESA EM ON E.CODIGOEMPRESA = EM.CODIGOEMPRESA JOIN MUNICIPIO MU "
        "ON MU.CODIGOMUNIC = E.CODIGOMUNIC AND MU.SIGLAESTADO = E.SIGLAESTADO LEFT JOIN (SELECT DISTINCT "
        "L.CODIGOEMPRESA, L.CODIGOESTAB, Q.CODIGOIMOVEL, M.NOMEMOEDA FROM LCTOCTBQ100 Q JOIN LCTOCTB L ON "
        "L.CODIGOEMPRESA = Q.CODIGOEMPRESA AND L.CHAVELCTOCTB = Q.CHAVELCTOCTB JOIN IMOVEL I ON "
        "I.CODIGOIMOVEL "
        "= Q.CODIGOIMOVEL JOIN MOEDA M ON M.CODIGOMOEDA = I.CODIGOMOEDA WHERE L.DATALCTOCTB BETWEEN :pInicio "
        "AND :pFim" +
        CondicaoLivroCaixaRural("Q.CODIGOEMPRESA", empresas_, "pCodigoEmpresa") +
        CondicaoLivroCaixaRural("L.CODIGOESTAB", estabs_, "pCodigoEstab") +
        CondicaoLivroCaixaRural("Q.CODIGOIMOVEL", imoveis_, "pCodigoImovel") +
        " AND M.NOMEMOEDA IS NOT NULL) M ON M.CODIGOEMPRESA = E.CODIGOEMPRESA AND M.CODIGOESTAB = "
        "E.CODIGOESTAB WHERE 1 = 1" +
        CondicaoLivroCaixaRural("E.CODIGOEMPRESA", empresas_, "pCodigoEmpresa") + estabsE +
        " ORDER BY E.CODIGOEMPRESA, E.CODIGOESTAB, M.NOMEMOEDA";
    const auto rs = con.ExecuteQuery(sql, {Variant(inicio_), Variant(fim_)});
    // The first row of each establishment, and of each company (its lowest establishment).
    std::map<std::pair<int, int>, std::size_t> porEstab;
    std::map<int, std::size_t> porEmpresa;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const int empresa = rs->Valor(i, 0).AsInt();
        porEstab.try_emplace({empresa, rs->Valor(i, 1).AsInt()}, i);
        porEmpresa.try_emplace(empresa, i);
    }
    const bool porChave = e.comEstab || e.comImovel;
    for (const auto& s : e.selecoes) {
        std::optional<std::size_t> linha;
        if (porChave) {
            if (const auto it = porEstab.find({s.empresa, s.estab}); it != porEstab.end()) linha = it->second;
        } else if (const auto it = porEmpresa.find(s.empresa); it != porEmpresa.end()) {
            linha = it->second;
        }
        // An establishment the query does not return (no municipality) has no heading.
        if (!linha) continue;
        const auto v = [&](std::size_t coluna) { return rs->Valor(*linha, coluna); };
        const auto inscricao = v(2).IsNull() || v(2).AsInt() != 3 ? v(4) : v(3);
        Variant fone;
        if (!v(14).IsNull() && !fw::Trim(v(14).AsString()).empty())
            fone = Variant(
                fmt::format("({}) {}", fw::Trim(v(14).AsString()), TextoOuVazioLivroCaixaRural(v(15))));
        e.cabecalhos[{s.empresa, s.estab}] = {inscricao,
                                              v(5),
                                              v(6),
                                              v(7),
                                              v(8),
                                              v(9),
                                              v(10),
                                              v(11),
                                              v(12),
                                              v(13),
                                              v(16),
                                              Variant(s.empresa),
                                              Variant(s.estab),
                                              fone,
                                              v(17),
                                              v(18),
                                              Variant(s.codigo)};
    }
}

void TVornDPLivroCaixaAtividadeRural::MontarMovimento(Execucao& e) {
    auto& con = GetSessao().GetConexao();
    {
        const auto rs =
            con.ExecuteQuery("SELECT P.CLASSIFCONTA, P.DESCRCONTA, P.CODIGOEMPRESA FROM PLANOESPEC P WHERE "
                             "P.TIPOCONTA = :pTipo" +
                                 CondicaoLivroCaixaRural("P.CODIGOEMPRESA", empresas_, "pCodigoEmpresa"),
                             {Variant(1)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            e.sinteticas.try_emplace({rs->Valor(i, 2).AsInt(), TextoOuVazioLivroCaixaRural(rs->Valor(i, 0))},
                                     TextoOuVazioLivroCaixaRural(rs->Valor(i, 1)));
    }
    // Payments and receipts are summed apart (grouped by the Q100 type) and signed here.
    const auto rs = con.ExecuteQuery(
        "SELECT L.DATALCTOCTB, SUM(L.VALORLCTOCTB), P.CLASSIFCONTA, P.DESCRCONTA, L.CODIGOHISTCTB, "
        "H.DESCRHISTCTB, L.COMPLHIST, Q.CODIGOEMPRESA, L.CODIGOESTAB, Q.CODIGOIMOVEL, Q.TIPOLANCAMENTO FROM "
        "LCTOCTBQ100 Q JOIN LCTOCTB L ON L.CODIGOEMPRESA = Q.CODIGOEMPRESA AND L.CHAVELCTOCTB = "
        "Q.CHAVELCTOCTB "
        "LEFT JOIN PLANOESPEC P ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CONTACTB = CASE WHEN "
        "Q.TIPOLANCAMENTO = :pPagamento THEN L.CONTACTBDEB ELSE L.CONTACTBCRED END LEFT JOIN HISTORICOCTB H "
        "ON "
        "H.CODIGOHISTCTB = L.CODIGOHISTCTB WHERE L.DATALCTOCTB BETWEEN :pInicio AND :pFim" +
            CondicaoLivroCaixaRural("Q.CODIGOEMPRESA", empresas_, "pCodigoEmpresa") +
            CondicaoLivroCaixaRural("L.CODIGOESTAB", estabs_, "pCodigoEstab") +
            CondicaoLivroCaixaRural("Q.CODIGOIMOVEL", imoveis_, "pCodigoImovel") +
            " GROUP BY Q.CODIGOEMPRESA, L.CODIGOESTAB, Q.CODIGOIMOVEL, L.DATALCTOCTB, P.CLASSIFCONTA, "
            "Q.TIPOLANCAMENTO, L.CODIGOHISTCTB, H.DESCRHISTCTB, L.COMPLHIST, P.DESCRCONTA",
        {Variant(kTipoPagamentoLivroCaixaRural), Variant(inicio_), Variant(fim_)});

    struct Grupo {
        int empresa;
        int estab;
        std::int64_t imovel;
        fw::Data data;
        std::string classif;
        std::int64_t historico;
        std::string descrHist;
        std::string complemento;
        std::size_t linha;
    };
    std::vector<Grupo> grupos;
    grupos.reserve(rs->RecordCount());
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto v = [&](std::size_t coluna) { return rs->Valor(i, coluna); };
        grupos.push_back({v(7).AsInt(), e.comEstab || e.comImovel ? v(8).AsInt() : 0,
                          e.comImovel ? v(9).AsInt64() : 0, v(0).AsData(), TextoOuVazioLivroCaixaRural(v(2)),
                          v(4).IsNull() ? 0 : v(4).AsInt64(), fw::Trim(TextoOuVazioLivroCaixaRural(v(5))),
                          fw::Trim(TextoOuVazioLivroCaixaRural(v(6))), i});
    }
    // The book's order, decided here so that both databases give the same lines.
    std::stable_sort(grupos.begin(), grupos.end(), [](const Grupo& a, const Grupo& b) {
        return std::tie(a.empresa, a.estab, a.imovel, a.data, a.classif, a.historico, a.descrHist,
                        a.complemento) < std::tie(b.empresa, b.estab, b.imovel, b.data, b.classif,
                                                  b.historico, b.descrHist, b.complemento);
    });

    std::set<std::pair<int, int>> selecoes;
    for (const auto& s : e.selecoes)
        selecoes.insert({s.empresa, s.estab});
    Decimal saldo;
    std::optional<Grupo> anterior;
    for (const auto& g : grupos) {
        const auto v = [&](std::size_t coluna) { return rs->Valor(g.linha, coluna); };
        const auto soma = v(1).IsNull() ? Decimal() : v(1).AsDecimal();
        const bool pagamento = !v(10).IsNull() && v(10).AsInt() == kTipoPagamentoLivroCaixaRural;
        const Decimal saida = pagamento ? Decimal() - soma : Decimal();
        const Decimal entrada = pagamento ? Decimal() : soma;
        // The balance restarts with each company, year, and establishment or property when selected.
        const int estabAnterior = anterior ? anterior->estab : 0;
        if (!anterior || anterior->empresa != g.empresa || (e.comEstab && estabAnterior != g.estab) ||
            (e.comImovel && anterior->imovel != g.imovel) || anterior->data.Ano() != g.data.Ano())
            saldo = Decimal();
        saldo = saldo + saida + entrada;
        anterior = g;
        const std::pair chave{g.empresa, g.estab};
        if (!selecoes.contains(chave)) continue;
        LinhaLivroCaixaRural linha{.data = g.data,
                                   .saida = saida,
                                   .entrada = entrada,
                                   .historico = v(4),
                                   .saldo = saldo,
                                   .mesAno = MesAnoLivroCaixaRural(g.data, e.comImovel, g.imovel),
                                   .selecao = chave};
        if (!v(2).IsNull()) linha.classif = g.classif;
        if (!v(3).IsNull()) linha.descrConta = v(3).AsString();
        linha.textoHistorico = fw::Trim(fw::MontarHist(g.descrHist, g.complemento));
        const auto pai = ClassifPaiLivroCaixaRural(g.classif);
        if (!pai.empty()) {
            if (const auto it = e.sinteticas.find({g.empresa, pai}); it != e.sinteticas.end()) {
                auto [r, novo] =
                    e.resumo.try_emplace({chave, linha.mesAno, pai}, ResumoLivroCaixaRural{it->second, {}});
                r->second.saldo = r->second.saldo + saida + entrada;
            }
        }
        e.linhas.push_back(std::move(linha));
        VerificarCancelamento();
    }
}

void TVornDPLivroCaixaAtividadeRural::GravarResultados(Execucao& e) {
    std::set<std::pair<int, int>> comMovimento;
    std::set<std::pair<std::pair<int, int>, std::string>> mesesComLinha;
    for (const auto& l : e.linhas) {
        comMovimento.insert(l.selecao);
        mesesComLinha.insert({l.selecao, l.mesAno});
    }
    // Selecting properties without establishments keeps only the establishments that have movement.
    if (!e.comEstab && e.comImovel) {
        std::erase_if(e.selecoes, [&](const SelecaoLivroCaixaRural& s) {
            return !comMovimento.contains({s.empresa, s.estab});
        });
        std::erase_if(e.periodos,
                      [&](const PeriodoLivroCaixaRural& p) { return !comMovimento.contains(p.selecao); });
    }
    std::map<std::pair<int, int>, std::string> codigos;
    auto& selecao = Resultado(kCdsSelecaoLivroCaixaRural);
    for (const auto& s : e.selecoes) {
        codigos[{s.empresa, s.estab}] = s.codigo;
        selecao.Append();
        selecao.FieldByName("CODIGOEMPRESA").SetValue(Variant(s.empresa));
        selecao.FieldByName("CODIGOESTAB").SetValue(Variant(s.estab));
        selecao.FieldByName("CodigoMutiSelecao").SetValue(Variant(s.codigo));
        selecao.Post();
    }
    selecao.SetIndexFieldNames("CODIGOEMPRESA;CODIGOESTAB");

    auto& periodos = Resultado(kCdsPeriodoLivroCaixaRural);
    for (const auto& p : e.periodos) {
        periodos.Append();
        periodos.FieldByName("CodigoMutiSelecao").SetValue(Variant(codigos[p.selecao]));
        periodos.FieldByName("Periodo").SetValue(Variant(p.periodo));
        periodos.FieldByName("MesAno").SetValue(Variant(p.mesAno));
        periodos.FieldByName("CodigoImovel").SetValue(Variant(p.imovel));
        periodos.Post();
    }
    periodos.SetIndexFieldNames("CodigoMutiSelecao;CodigoImovel;MesAno;Periodo");

    auto& cabecalhos = Resultado(kCdsEmpresaLivroCaixaRural);
    for (const auto& s : e.selecoes) {
        const auto it = e.cabecalhos.find({s.empresa, s.estab});
        if (it == e.cabecalhos.end()) continue;
        cabecalhos.Append();
        for (int i = 0; i < cabecalhos.FieldCount(); ++i)
            cabecalhos.Fields()[static_cast<std::size_t>(i)].SetValue(
                it->second[static_cast<std::size_t>(i)]);
        cabecalhos.Post();
    }
    cabecalhos.SetIndexFieldNames("CODIGOEMPRESA;CODIGOESTAB");

    auto& movimento = Resultado(kCdsMovimentoLivroCaixaRural);
    const auto gravarLinha = [&](const LinhaLivroCaixaRural& l) {
        movimento.Append();
        movimento.FieldByName("DATALCTOCTB").SetValue(Variant(l.data));
        movimento.FieldByName("VALORSAIDA").SetValue(Variant(l.saida));
        movimento.FieldByName("VALORENTRADA").SetValue(Variant(l.entrada));
        if (l.classif) movimento.FieldByName("CONDIGOCONTA").SetValue(Variant(*l.classif));
        if (l.descrConta) movimento.FieldByName("DESCRICAOCONTA").SetValue(Variant(*l.descrConta));
        movimento.FieldByName("CODIGOHISTCTB").SetValue(l.historico);
        movimento.FieldByName("DESCRHISTCTB").SetValue(Variant(l.textoHistorico));
        movimento.FieldByName("Saldo").SetValue(Variant(l.saldo));
        movimento.FieldByName("MesAno").SetValue(Variant(l.mesAno));
        movimento.FieldByName("CodigoMutiSelecao").SetValue(Variant(codigos[l.selecao]));
        movimento.Post();
    };
    for (const auto& l : e.linhas)
        gravarLinha(l);
    // A month without movement gets one line of zeros, for selections with movement in other months.
    if (!e.linhas.empty()) {
        for (const auto& p : e.periodos) {
            if (!comMovimento.contains(p.selecao) || mesesComLinha.contains({p.selecao, p.mesAno})) continue;
            mesesComLinha.insert({p.selecao, p.mesAno});
            gravarLinha({.data = p.periodo, .mesAno = p.mesAno, .selecao = p.selecao});
        }
    }
    movimento.SetIndexFieldNames("CodigoMutiSelecao;MesAno;DATALCTOCTB;CODIGOHISTCTB");

    auto& resumo = Resultado(kCdsResumoLivroCaixaRural);
    for (const auto& [chave, r] : e.resumo) {
        resumo.Append();
        resumo.FieldByName("CONDIGOCONTA").SetValue(Variant(std::get<2>(chave)));
        resumo.FieldByName("DESCRICAOCONTA").SetValue(Variant(r.descricao));
        resumo.FieldByName("SaldoConta").SetValue(Variant(r.saldo));
        resumo.FieldByName("MesAno").SetValue(Variant(std::get<1>(chave)));
        resumo.FieldByName("CodigoMutiSelecao").SetValue(Variant(codigos[std::get<0>(chave)]));
        resumo.Post();
    }
    resumo.SetIndexFieldNames("CodigoMutiSelecao;MesAno;CONDIGOCONTA");
    for (const auto& r : Resultados())
        r->First();
}

static const fw::RegistrarClasse<TVornDPLivroCaixaAtividadeRural> regDPLivroCaixaAtividadeRural{
    kClasseDPLivroCaixaRural, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLivroCaixaRural, kClasseDPLivroCaixaRural)};

} // namespace vorn
