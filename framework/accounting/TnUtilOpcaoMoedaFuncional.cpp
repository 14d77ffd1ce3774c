/*
 * Finds which functional currency an establishment uses on a date, and that currency's quotation.
 * The company, establishment and date set on the object select a period from lists cached per
 * company; the currency code, symbol and quotation all derive from that period. A change counter
 * per company guards the cache, and NotificarAlteracao reports changes to it.
 * TemFilialComOpcaoValida bypasses the cache and queries the options directly.
 */
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"

#include "framework/accounting/VersoesEmpresa.h"
#include "framework/base/Texto.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ControleCotacao.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {
namespace {

constexpr const char* kTabelaTnUtilOpcaoMoedaFuncional = "OPCAOMOEDAFUNCIONAL";

} // namespace

Decimal CotacaoMoedaFuncional::GetUltimaCotacaoValida(TTipoCotacaoConta tipo) const {
    if (moeda_ == 0 || data_.IsNull()) return Decimal();
    // An account with no quotation type has no column to read and gets zero. The name is put into
    // the SQL text, so it must stay one of these literals.
    const char* coluna = tipo == TTipoCotacaoConta::Compra  ? "VALORCOTACAO"
                         : tipo == TTipoCotacaoConta::Venda ? "VALORCOTACAOVENDA"
                                                            : nullptr;
    if (!coluna) return Decimal();
    const auto regra =
        TnDMSQLDataSet(con_).PegarValorCampo("MOEDA", "TIPOCOTACAO", "CODIGOMOEDA = :pMoeda", {moeda_});
    // The currency's own rule turns the requested date into the latest quotation date accepted; a
    // currency without a rule passes 0.
    const Data limite =
        ControleCotacao(con_).RetornaDataValidaCotacao(regra.IsNull() ? 0 : regra.AsInt(), data_, moeda_);
    // Takes the newest quotation on or before the limit: with quotations on the 3rd and the 7th
    // and a limit on the 6th, the 3rd answers. The doubled braces leave {LIMIT(1)} in the text
    // after formatting.
    const auto rs = ExecutarSQL(con_,
                                fmt::format("SELECT {} FROM COTACAO WHERE CODIGOMOEDA = :pMoeda AND "
                                            "DATACOTACAO <= :pData ORDER BY DATACOTACAO DESC {{LIMIT(1)}}",
                                            coluna),
                                {moeda_, limite});
    if (rs->IsEmpty() || rs->Valor(0, 0).IsNull()) return Decimal();
    return rs->Valor(0, 0).AsDecimal();
}

TnUtilOpcaoMoedaFuncional::TnUtilOpcaoMoedaFuncional(Sessao& sessao)
    : TnUtilOpcaoMoedaFuncional(sessao.GetConexao()) {}

TnUtilOpcaoMoedaFuncional::Empresa& TnUtilOpcaoMoedaFuncional::EmpresaAtual(int codigo) {
    const auto versao = versoes_empresa::Versao(kTabelaTnUtilOpcaoMoedaFuncional, codigo);
    auto& empresa = empresas_[codigo];
    // A different counter discards the whole entry, so the lists per establishment and the
    // company-wide list are both read again.
    if (empresa.versao != versao) empresa = Empresa{.versao = versao};
    return empresa;
}

const std::vector<TnUtilOpcaoMoedaFuncional::Periodo>& TnUtilOpcaoMoedaFuncional::Carregar() {
    auto& empresa = EmpresaAtual(empresa_);
    if (auto it = empresa.estabs.find(estab_); it != empresa.estabs.end()) return it->second;
    std::vector<Periodo> periodos;
    const auto rs = ExecutarSQL(con_,
                                "SELECT DATAINICIAL, DATAFINAL, CODIGOMOEDA FROM OPCAOMOEDAFUNCIONAL "
                                "WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab "
                                "AND CODIGOMOEDA IS NOT NULL",
                                {empresa_, estab_});
    for (const auto& linha : rs->Linhas()) {
        Periodo p{.inicio = linha.at(0).AsData(), .moeda = linha.at(2).AsInt()};
        if (!linha.at(1).IsNull()) p.fim = linha.at(1).AsData();
        periodos.push_back(p);
    }
    // An establishment without periods is stored as an empty list, so it is not queried again
    // while the entry is current.
    return empresa.estabs.emplace(estab_, std::move(periodos)).first->second;
}

std::optional<TnUtilOpcaoMoedaFuncional::Periodo> TnUtilOpcaoMoedaFuncional::PeriodoNaData() {
    if (data_.IsNull()) return std::nullopt;
    // Both ends belong to the period and a missing end leaves it open: one starting on 1 March
    // without an end covers 1 March and each later day.
    for (const auto& p : Carregar())
        if (p.inicio <= data_ && (!p.fim || *p.fim >= data_)) return p;
    return std::nullopt;
}

bool TnUtilOpcaoMoedaFuncional::GetUtilizaMoedaFunc() {
    return PeriodoNaData().has_value();
}

bool TnUtilOpcaoMoedaFuncional::AlgumaFilialUtilizaMoedaFunc(int codigo, Data data) {
    if (data.IsNull()) return false;
    // Works on the company passed in and leaves the one set on the object alone. The periods read
    // here carry no currency, because only their dates are tested.
    auto& empresa = EmpresaAtual(codigo);
    if (!empresa.todas) {
        auto& todas = empresa.todas.emplace();
        const auto rs = ExecutarSQL(con_,
                                    "SELECT DATAINICIAL, DATAFINAL FROM OPCAOMOEDAFUNCIONAL "
                                    "WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOMOEDA IS NOT NULL",
                                    {codigo});
        for (const auto& linha : rs->Linhas()) {
            Periodo p{.inicio = linha.at(0).AsData()};
            if (!linha.at(1).IsNull()) p.fim = linha.at(1).AsData();
            todas.push_back(p);
        }
    }
    return std::any_of(empresa.todas->begin(), empresa.todas->end(),
                       [data](const Periodo& p) { return p.inicio <= data && (!p.fim || *p.fim >= data); });
}

int TnUtilOpcaoMoedaFuncional::GetCodigoMoeda() {
    const auto periodo = PeriodoNaData();
    return periodo ? periodo->moeda : 0;
}

std::string TnUtilOpcaoMoedaFuncional::GetCifraOuSimbolo() {
    const int moeda = GetCodigoMoeda();
    if (moeda == 0) return {};
    const auto valores = TnDMSQLDataSet(con_).PegarValoresCampo("MOEDA", "SIMBOLOMOEDA, NOMEMOEDA",
                                                                "CODIGOMOEDA = :pMoeda", {moeda});
    if (valores.empty()) return {};
    const auto& simbolo = valores.at(0);
    // A blank symbol counts as missing, and the currency name takes its place.
    if (!simbolo.IsNull() && !Trim(simbolo.AsString()).empty()) return Trim(simbolo.AsString());
    return valores.at(1).IsNull() ? std::string() : valores.at(1).AsString();
}

CotacaoMoedaFuncional TnUtilOpcaoMoedaFuncional::GetCotacao() {
    // Without a period the currency is 0, for which the quotation answers zero.
    return CotacaoMoedaFuncional(con_, GetCodigoMoeda(), data_);
}

bool TnUtilOpcaoMoedaFuncional::TemFilialComOpcaoValida(int empresa, int moeda, std::string_view filtroEstab,
                                                        Data inicio, Data fim) {
    std::string condicao = "CODIGOEMPRESA = :pEmpresa AND CODIGOMOEDA = :pMoeda";
    Valores valores{empresa, moeda};
    condicao += FilterInterval("CODIGOESTAB", filtroEstab, TipoFiltro::Numerico, true);
    // Two intervals overlap when each starts no later than the other ends: for the month of May,
    // an option open since 10 April matches and one that ended on 30 April does not. A null bound
    // drops its condition, and values are appended in the order of their placeholders.
    if (!fim.IsNull()) {
        condicao += " AND DATAINICIAL <= :pFim";
        valores.push_back(fim);
    }
    if (!inicio.IsNull()) {
        condicao += " AND (DATAFINAL IS NULL OR DATAFINAL >= :pInicio)";
        valores.push_back(inicio);
    }
    return TnDMSQLDataSet(con_).PegarTemRegistro("OPCAOMOEDAFUNCIONAL", "CODIGOESTAB", condicao, valores);
}

void TnUtilOpcaoMoedaFuncional::NotificarAlteracao(int empresa) {
    versoes_empresa::Alterada(kTabelaTnUtilOpcaoMoedaFuncional, empresa);
}

TnUtilOpcaoMoedaFuncional& ControleOpcaoMoedaFuncional(Sessao& sessao) {
    return sessao.Servico<TnUtilOpcaoMoedaFuncional>();
}

TnUtilOpcaoMoedaFuncional& ControleOpcaoMoedaFuncional() {
    return ControleOpcaoMoedaFuncional(SessaoAtual());
}

} // namespace fw
