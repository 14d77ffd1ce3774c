#include "core/bank_reconciliation/ConciliacaoLctoCtb.h"

#include "core/bank_reconciliation/VornConciliarLctoCtbSQL_U.h"
#include "framework/accounting/FiltrosConta.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnApelidoEstab.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>

namespace vorn {
namespace {

constexpr const char* kMotorSaldoConciliacaoLcto = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kTagSaldoConciliacaoLcto = "Conciliar";

std::string TextoConciliacaoLcto(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

// A panel's interval text as a bound condition; a text outside the grammar is refused on its item.
std::string FiltroConciliacaoLcto(std::string_view coluna, const std::string& texto, const char* alias,
                                  std::vector<fw::Variant>& valores, bool numerico = true) {
    try {
        return fw::FiltroIntervaloVinculado(coluna, fw::Trim(texto), valores,
                                            numerico ? fw::TipoFiltro::Numerico : fw::TipoFiltro::Texto);
    } catch (const fw::ENError& e) {
        throw fw::EnParam(alias, e.what());
    }
}

// Which flags of the side are left out: "1" and "2" unless asked for; an open or never set side always
// stays.
std::string FiltroEstadoConciliacaoLcto(const FiltroConciliacaoLctoCtb& f, const char* coluna) {
    std::vector<std::string> fora;
    if (!f.exibirConcNormal) fora.emplace_back("'1'");
    if (!f.exibirConcBanc) fora.emplace_back("'2'");
    if (fora.empty()) return {};
    return fmt::format(" and ({0} is null or {0} not in ({1}))", coluna, fmt::join(fora, ", "));
}

std::string ClassificacaoConciliacaoLcto(fw::Sessao& sessao, int empresa, std::int64_t conta) {
    const auto rs = sessao.GetConexao().ExecuteQuery(
        "select CLASSIFCONTA from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pContaCtb",
        {fw::Variant(empresa), fw::Variant(conta)});
    return rs->RecordCount() == 0 ? std::string() : TextoConciliacaoLcto(rs->Valor(0, 0));
}

} // namespace

void ConciliacaoLctoCtb::Limpar() {
    linhas_.clear();
    totais_ = {};
    saldos_.clear();
    porChave_.clear();
    alterada_ = false;
}

void ConciliacaoLctoCtb::Carregar(fw::Sessao& sessao, const FiltroConciliacaoLctoCtb& filtro, bool comSaldo) {
    Limpar();
    filtro_ = filtro;
    LerLinhas(sessao);
    Ordenar();
    LerSaldos(sessao);
    if (comSaldo) CalcularSaldoLinhas(sessao);
}

// Both sides in one statement; the typed selections and the complement travel as bound values.
void ConciliacaoLctoCtb::LerLinhas(fw::Sessao& sessao) {
    auto& con = sessao.GetConexao();
    const auto& f = filtro_;
    std::vector<fw::Variant> valores{fw::Variant(f.empresa), fw::Variant(f.dataInicial),
                                     fw::Variant(f.dataFinal)};
    const auto complemento = fw::Trim(f.complemento);
    const auto lado = [&](const char* letra, const char* proprio, const char* outro) {
        const auto conta = fmt::format("L.CONTACTB{}", proprio);
        auto sql =
            fmt::format(fmt::runtime(TVornConciliarLctoCtbSQL::SelectLctoCtb()), letra, proprio, outro);
        sql += FiltroConciliacaoLcto(conta, f.contas, "pContaCtb", valores);
        sql += FiltroConciliacaoLcto("L.CODIGOESTAB", f.estabs, "pCodigoEstab", valores);
        sql += FiltroConciliacaoLcto("L.NUMERODCTO", f.numDocumento, "pNumDocumento", valores, false);
        sql += FiltroConciliacaoLcto("L.CODIGOHISTCTB", f.historicos, "pCodigoHist", valores);
        sql += FiltroConciliacaoLcto("L.CODIGOUSUARIO", f.usuario, "pCodigoUsuario", valores);
        sql += FiltroConciliacaoLcto("L.CODIGOORIGLCTOCTB", f.origens, "pCodigoOrigLctoCtb", valores, false);
        sql += FiltroConciliacaoLcto("L.CODIGOLOTECTB", f.lotes, "pCodigoLoteCtb", valores);
        sql += FiltroEstadoConciliacaoLcto(f, fmt::format("L.LCTOCONCIL{}", proprio).c_str());
        if (!complemento.empty()) sql += " and upper(L.COMPLHIST) like :pComplHistorico";
        return sql;
    };
    const auto debito = lado("D", "DEB", "CRED");
    // Bound after the debit side's own values, where its name first appears; the typed "%" and "_" keep
    // their meaning. Each database's upper() on both sides of the comparison.
    if (!complemento.empty())
        valores.emplace_back("%" +
                             (con.GetDialeto() == fw::Dialeto::PostgreSQL ? fw::MaiusculaBR(complemento)
                                                                          : fw::MaiusculaASCII(complemento)) +
                             "%");
    const auto sql = debito + " union all " + lado("C", "CRED", "DEB") + " order by 5, 1";
    std::optional<std::set<std::int64_t>> contrapartidas;
    if (!fw::Trim(f.contrapartidas).empty()) {
        const auto contas = fw::PegarContasAnaliticas(con, f.empresa, fw::Trim(f.contrapartidas));
        contrapartidas.emplace(contas.begin(), contas.end());
    }
    fw::TnApelidoEstab apelidos(con);
    const auto rs = con.ExecuteQuery(sql, valores);
    linhas_.reserve(rs->RecordCount());
    for (const auto& r : rs->Linhas()) {
        const std::int64_t contrapartida = r[11].IsNull() ? 0 : r[11].AsInt64();
        // A one-sided entry has no counter account to refuse.
        if (contrapartidas && contrapartida != 0 && !contrapartidas->contains(contrapartida)) continue;
        LinhaConciliacaoLctoCtb l;
        l.origem = TextoConciliacaoLcto(r[0]) == "C" ? 'C' : 'D';
        l.estab = r[2].IsNull() ? 0 : r[2].AsInt();
        l.apelidoEstab = apelidos.Apelido(f.empresa, l.estab);
        l.data = r[3].AsData();
        l.chave = r[4].AsInt64();
        l.conta = r[5].AsInt64();
        l.codigoHist = r[6].IsNull() ? 0 : r[6].AsInt64();
        l.complemento = TextoConciliacaoLcto(r[7]);
        l.valor = r[8].IsNull() ? fw::Decimal() : r[8].AsDecimal();
        l.flagLida = TextoConciliacaoLcto(r[9]);
        l.flag = l.flagLida == "1" || l.flagLida == "2" ? l.flagLida[0] : '0';
        l.marcada = l.marcadaLida = l.flag != '0';
        l.historico = fw::MontarHist(TextoConciliacaoLcto(r[10]), l.complemento);
        l.contrapartida = contrapartida;
        linhas_.push_back(std::move(l));
        if (linhas_.back().marcada) SomarTotal(linhas_.back(), 1);
    }
}

void ConciliacaoLctoCtb::Ordenar() {
    const auto chave = [](const auto& l) { return std::pair(l.chave, l.origem); };
    const int ordem = filtro_.ordem;
    std::stable_sort(linhas_.begin(), linhas_.end(), [&](const auto& a, const auto& b) {
        switch (ordem) {
        case 2:
            return chave(a) < chave(b);
        case 3:
            return std::pair(a.valor, chave(a)) < std::pair(b.valor, chave(b));
        case 4:
            return std::pair(a.data, a.valor) < std::pair(b.data, b.valor);
        default:
            return std::pair(a.data, chave(a)) < std::pair(b.data, chave(b));
        }
    });
    porChave_.clear();
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        auto& contas = porChave_[linhas_[i].chave];
        if (std::none_of(contas.begin(), contas.end(),
                         [&](const auto& c) { return c.first == linhas_[i].conta; }))
            contas.emplace_back(linhas_[i].conta, i);
    }
}

// The balance engine over the panel's accounts and establishments; nothing to ask for an empty grid.
void ConciliacaoLctoCtb::LerSaldos(fw::Sessao&) {
    if (linhas_.empty()) return;
    auto& motor =
        fw::CriarDMComo<fw::TnDMPowerParam>(kMotorSaldoConciliacaoLcto, nullptr, kTagSaldoConciliacaoLcto);
    struct Destruir {
        ~Destruir() { fw::DestruirDM(kMotorSaldoConciliacaoLcto, kTagSaldoConciliacaoLcto); }
    } destruir;
    motor.LimparParamsINI();
    motor.AplicarTextos({{"pCodigoEmpresa", std::to_string(filtro_.empresa)},
                         {"pCodigoEstab", fw::Trim(filtro_.estabs)},
                         {"pContaCtb", fw::Trim(filtro_.contas)},
                         {"pClassifConta", ""},
                         {"pDataInicial", filtro_.dataInicial.ToISO()},
                         {"pDataFinal", filtro_.dataFinal.ToISO()},
                         {"pTotalizarSintetica", "0"},
                         {"pRelacionarEstab", "0"},
                         {"pTipoAgruparData", "0"},
                         {"pConsiderarFiltroLctoCtb", "0"}});
    motor.Executar();
    auto& r = motor.Resultado("nClientDataSet");
    const auto valor = [&](const char* nome) {
        const auto& campo = r.FieldByName(nome);
        return campo.IsNull() ? fw::Decimal() : campo.AsDecimal();
    };
    for (r.First(); !r.Eof(); r.Next())
        saldos_.try_emplace(r.FieldByName("CONTACTB").AsInt64(),
                            SaldoContaConciliacao{
                                .classificacao = TextoConciliacaoLcto(r.FieldByName("CLASSIFCONTA").Value()),
                                .descricao = TextoConciliacaoLcto(r.FieldByName("DESCRCONTA").Value()),
                                .anterior = valor("SALDOANTERIOR"),
                                .debito = valor("DEBITO"),
                                .credito = valor("CREDITO"),
                                .atual = valor("SALDOATUAL")});
}

const SaldoContaConciliacao* ConciliacaoLctoCtb::Saldo(std::int64_t conta) const {
    const auto it = saldos_.find(conta);
    return it == saldos_.end() ? nullptr : &it->second;
}

// Each account's balance from its previous balance, line after line in the grid's order, by the nature of
// its chart group.
void ConciliacaoLctoCtb::CalcularSaldoLinhas(fw::Sessao& sessao) {
    if (linhas_.empty()) return;
    std::array<std::optional<int>, 10> naturezas{};
    const auto rs = sessao.GetConexao().ExecuteQuery(TVornConciliarLctoCtbSQL::SelectCFGPlanoEspec(),
                                                     {fw::Variant(filtro_.empresa)});
    if (rs->RecordCount() > 0)
        for (int g = 1; g <= 9; ++g)
            if (const auto& v = rs->Valor(0, g - 1); !v.IsNull()) naturezas[g] = v.AsInt();
    std::map<std::int64_t, std::pair<fw::Decimal, int>> correntes;
    for (auto& l : linhas_) {
        auto it = correntes.find(l.conta);
        if (it == correntes.end()) {
            const auto* s = Saldo(l.conta);
            const auto classif =
                s ? s->classificacao : ClassificacaoConciliacaoLcto(sessao, filtro_.empresa, l.conta);
            const int grupo =
                !classif.empty() && classif[0] >= '1' && classif[0] <= '9' ? classif[0] - '0' : 0;
            if (grupo == 0 || !naturezas[grupo])
                throw fw::ENError(
                    fmt::format("Natureza do grupo da conta {} não configurada no plano de contas "
                                "(classificação \"{}\").",
                                l.conta, classif));
            // An account the engine does not return starts from zero.
            it = correntes.emplace(l.conta, std::pair(s ? s->anterior : fw::Decimal(), *naturezas[grupo]))
                     .first;
        }
        auto& [saldo, natureza] = it->second;
        const auto movimento = l.origem == 'D' ? l.valor : -l.valor;
        saldo = natureza == 1 ? saldo + movimento : saldo - movimento;
        l.saldo = saldo;
    }
}

void ConciliacaoLctoCtb::SomarTotal(const LinhaConciliacaoLctoCtb& l, int sinal) {
    totais_.quantidade += sinal;
    auto& total = l.origem == 'D' ? totais_.debito : totais_.credito;
    total = sinal > 0 ? total + l.valor : total - l.valor;
}

bool ConciliacaoLctoCtb::MarcarSo(std::size_t linha, bool marcada) {
    auto& l = linhas_.at(linha);
    if (l.marcada == marcada) return false;
    SomarTotal(l, marcada ? 1 : -1);
    l.marcada = marcada;
    // Back to its own mark, a line is back to its own flag ("2" stays "2").
    l.flag = l.marcada == l.marcadaLida ? (l.flagLida == "1" || l.flagLida == "2" ? l.flagLida[0] : '0')
                                        : (marcada ? '1' : '0');
    alterada_ = true;
    return true;
}

bool ConciliacaoLctoCtb::Marcar(std::size_t linha, bool marcada) {
    const bool mudou = MarcarSo(linha, marcada);
    const auto& l = linhas_.at(linha);
    if (!filtro_.conciliarContraAuto || l.contrapartida == 0) return mudou;
    if (const auto it = porChave_.find(l.chave); it != porChave_.end())
        for (const auto& [conta, indice] : it->second)
            if (conta == l.contrapartida && indice != linha) {
                MarcarSo(indice, marcada);
                break;
            }
    return mudou;
}

void ConciliacaoLctoCtb::Executar(ComandoMarcas comando) {
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        const bool aberta = linhas_[i].flag == '0';
        switch (comando) {
        case ComandoMarcas::Inverter:
            MarcarSo(i, aberta);
            break;
        case ComandoMarcas::Marcar:
            if (aberta) MarcarSo(i, true);
            break;
        case ComandoMarcas::Desmarcar:
            if (!aberta) MarcarSo(i, false);
            break;
        }
    }
    alterada_ = true;
}

void ConciliacaoLctoCtb::Cancelar() {
    for (std::size_t i = 0; i < linhas_.size(); ++i)
        MarcarSo(i, linhas_[i].marcadaLida);
    alterada_ = false;
}

} // namespace vorn
