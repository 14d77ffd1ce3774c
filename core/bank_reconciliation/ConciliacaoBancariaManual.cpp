#include "core/bank_reconciliation/ConciliacaoBancariaManual.h"

#include "core/cost_centre_budgets/FiltroOrcamento.h"
#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace vorn {
namespace {

constexpr const char* kSemCandidatoConcManual =
    "Não existe lançamento contábil selecionado para conciliar este lançamento bancário.";
constexpr const char* kSomaDivergenteConcManual =
    "A soma dos lançamentos contábeis selecionados está divergente do valor do lançamento bancário.";
constexpr const char* kVariosSemContrapartidaConcManual =
    "Para conciliar um lançamento bancário com vários lançamentos contábeis, informe Sim em Conciliar "
    "contrapartida aberta.";
constexpr const char* kErroConcManual = "Erro ao conciliar o lançamento!\r\nErro: ";

std::string TextoConcManual(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

fw::Decimal DecimalConcManual(const fw::Variant& v) {
    return v.IsNull() ? fw::Decimal() : v.AsDecimal();
}

// A refusal found while writing: nothing stays written, and the user reads it in the screen's words.
[[noreturn]] void RecusarConcManual(const std::string& motivo) {
    throw fw::ENError(kErroConcManual + motivo);
}

} // namespace

ConciliacaoBancariaManual::ConciliacaoBancariaManual(fw::Sessao& sessao, ParamsConciliacaoManual params)
    : sessao_(sessao), params_(std::move(params)) {
    sessao_.ExigirEmpresa(params_.empresa);
    std::vector<fw::Variant> valores;
    FiltroSelecaoOrcamento("CODIGOESTAB", params_.estabs, "pCodigoEstab", valores);
}

std::vector<LinhaConcManual> ConciliacaoBancariaManual::LinhasAbertas() const {
    std::vector<fw::Variant> valores{fw::Variant(params_.empresa)};
    const auto filtro = FiltroSelecaoOrcamento("CODIGOESTAB", params_.estabs, "pCodigoEstab", valores);
    valores.insert(valores.end(),
                   {fw::Variant(params_.conta), fw::Variant(params_.inicio), fw::Variant(params_.fim)});
    std::vector<LinhaConcManual> linhas;
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        "select CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
        "NUMERODCTO, NATURLCTO, VALORLCTO, DESCRBANCO from CONCBANCLCTO where "
        "CODIGOEMPRESA = :empresa" +
            filtro +
            " and CONTACTB = :conta and DATALCTOBANC between :inicio and :fim "
            "and CONCILLCTOCTB = '0' order by CODIGOESTAB, DATALCTOBANC, "
            "NUMERODCTO, SEQLCTOBANC",
        valores);
    for (const auto& l : rs->Linhas())
        linhas.push_back(
            {.chave = {l[0].AsInt(), l[1].AsInt(), l[2].AsInt64(), l[3].AsData(), l[4].AsInt64()},
             .documento = TextoConcManual(l[5]),
             .natureza = l[6].IsNull() ? 1 : l[6].AsInt(),
             .valor = DecimalConcManual(l[7]),
             .descricao = TextoConcManual(l[8])});
    return linhas;
}

std::vector<LctoConcManual> ConciliacaoBancariaManual::Candidatos(const LinhaConcManual& linha) const {
    const bool debito = linha.natureza == 1;
    std::vector<fw::Variant> valores{fw::Variant(params_.empresa)};
    const auto filtro = FiltroSelecaoOrcamento("L.CODIGOESTAB", params_.estabs, "pCodigoEstab", valores);
    valores.emplace_back(params_.conta);
    valores.push_back(params_.concPartAberta ? fw::Variant(linha.chave.data) : fw::Variant(linha.valor));
    const auto sql = fmt::format(
        "select L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.NUMERODCTO, L.VALORLCTOCTB, "
        "L.COMPLHIST, H.DESCRHISTCTB from LCTOCTB L left join HISTORICOCTB H on L.CODIGOHISTCTB = "
        "H.CODIGOHISTCTB where L.CODIGOEMPRESA = :empresa{0} and L.{1} = :conta and L.{2} = :candidato "
        "and {3} order by L.CODIGOESTAB, L.CHAVELCTOCTB, L.NUMERODCTO",
        filtro, debito ? "CONTACTBDEB" : "CONTACTBCRED",
        params_.concPartAberta ? "DATALCTOCTB" : "VALORLCTOCTB",
        vorn::CondicaoFlagAbertaConciliacao(debito ? "L.LCTOCONCILDEB" : "L.LCTOCONCILCRED"));
    std::vector<LctoConcManual> lctos;
    const auto rs = sessao_.GetConexao().ExecuteQuery(sql, valores);
    for (const auto& l : rs->Linhas()) {
        auto historico = fw::MontarHist(TextoConcManual(l[6]), TextoConcManual(l[5]));
        if (fw::Trim(historico).empty()) historico = "Sem Histórico";
        lctos.push_back({.chave = {params_.empresa, l[0].AsInt64()},
                         .estab = l[1].AsInt(),
                         .data = l[2].AsData(),
                         .documento = TextoConcManual(l[3]),
                         .valor = DecimalConcManual(l[4]),
                         .historico = std::move(historico)});
    }
    return lctos;
}

void ConciliacaoBancariaManual::Conciliar(const LinhaConcManual& linha,
                                          const std::vector<vorn::LctoRegistroConciliacao>& escolhidos) {
    if (escolhidos.empty()) throw fw::ENError(kSemCandidatoConcManual);
    std::vector<vorn::LctoRegistroConciliacao> lctos;
    for (const auto& l : escolhidos)
        if (std::none_of(lctos.begin(), lctos.end(),
                         [&](const auto& x) { return x.empresa == l.empresa && x.chave == l.chave; }))
            lctos.push_back(l);
    if (lctos.size() > 1 && !params_.concPartAberta) throw fw::ENError(kVariosSemContrapartidaConcManual);
    auto& con = sessao_.GetConexao();
    try {
        fw::Transacao t(con);
        // The chosen entries are the line's candidates as stored now, and their values add up to the line's.
        const auto candidatos = Candidatos(linha);
        fw::Decimal soma;
        for (const auto& l : lctos) {
            const auto it = std::find_if(candidatos.begin(), candidatos.end(), [&](const LctoConcManual& c) {
                return c.chave.empresa == l.empresa && c.chave.chave == l.chave;
            });
            if (it == candidatos.end())
                RecusarConcManual(fmt::format(
                    "O lançamento contábil {} não está em aberto para este lançamento bancário.", l.chave));
            soma += it->valor;
        }
        const auto rs = con.ExecuteQuery(
            "select VALORLCTO from CONCBANCLCTO where CODIGOEMPRESA = :empresa and CODIGOESTAB = :estab and "
            "CONTACTB = :conta and DATALCTOBANC = :data and SEQLCTOBANC = :seq",
            {fw::Variant(linha.chave.empresa), fw::Variant(linha.chave.estab), fw::Variant(linha.chave.conta),
             fw::Variant(linha.chave.data), fw::Variant(linha.chave.sequencia)});
        if (rs->RecordCount() == 0) RecusarConcManual("O lançamento bancário não existe mais.");
        if (!vorn::ValoresConciliacaoConferem(soma, DecimalConcManual(rs->Valor(0, 0))))
            throw fw::ENError(kSomaDivergenteConcManual);
        vorn::RegistroConciliacaoExtrato registro(sessao_);
        // The line names the last entry chosen.
        if (!registro.TomarLinha(linha.chave, lctos.back().chave))
            RecusarConcManual("O lançamento bancário já está conciliado.");
        const auto lado =
            linha.natureza == 1 ? vorn::LadoConciliacao::Debito : vorn::LadoConciliacao::Credito;
        for (const auto& l : lctos) {
            if (!registro.TomarLcto(l, linha.chave.conta, lado))
                RecusarConcManual(fmt::format("O lançamento contábil {} já está conciliado.", l.chave));
            registro.Relacionar(linha.chave, l);
        }
        t.Confirmar();
    } catch (const fw::EBancoDados& e) {
        RecusarConcManual(fw::TextoErroParaUsuario(e));
    } catch (const fw::ENError&) {
        throw;
    } catch (const std::exception& e) {
        RecusarConcManual(fw::TextoErroParaUsuario(e));
    }
}

int ConciliacaoBancariaManual::PassoAutomatico(const std::vector<LinhaConcManual>& linhas) {
    if (params_.concPartAberta || params_.conciliar < 2 || params_.conciliar > 4 || linhas.empty()) return 0;
    auto& con = sessao_.GetConexao();
    // Every open entry of the account, by side, establishment and value as stored; a join in memory.
    struct Aberto {
        vorn::LctoRegistroConciliacao chave;
        fw::Data data;
        bool tomado = false;
    };
    std::map<std::tuple<bool, int, fw::Decimal>, std::vector<Aberto>> abertos;
    const auto rs = con.ExecuteQuery(
        fmt::format("select CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, VALORLCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                    "LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB where CODIGOEMPRESA = :empresa and "
                    "((CONTACTBDEB = :conta and {}) or (CONTACTBCRED = :conta and {})) order by CODIGOESTAB, "
                    "CHAVELCTOCTB",
                    vorn::CondicaoFlagAbertaConciliacao("LCTOCONCILDEB"),
                    vorn::CondicaoFlagAbertaConciliacao("LCTOCONCILCRED")),
        {fw::Variant(params_.empresa), fw::Variant(params_.conta)});
    for (const auto& l : rs->Linhas()) {
        const Aberto a{.chave = {params_.empresa, l[0].AsInt64()}, .data = l[2].AsData()};
        const auto valor = DecimalConcManual(l[3]);
        if (!l[4].IsNull() && l[4].AsInt64() == params_.conta &&
            vorn::FlagAbertaConciliacao(TextoConcManual(l[6])))
            abertos[{true, l[1].AsInt(), valor}].push_back(a);
        if (!l[5].IsNull() && l[5].AsInt64() == params_.conta &&
            vorn::FlagAbertaConciliacao(TextoConcManual(l[7])))
            abertos[{false, l[1].AsInt(), valor}].push_back(a);
    }
    struct Par {
        const LinhaConcManual* linha;
        vorn::LctoRegistroConciliacao lcto;
    };
    std::vector<Par> pares;
    for (const auto& linha : linhas) {
        const auto it = abertos.find({linha.natureza == 1, linha.chave.estab, linha.valor});
        if (it == abertos.end()) continue;
        Aberto* unico = nullptr;
        int quantos = 0;
        for (auto& a : it->second) {
            // An entry already paired in this pass is no longer a candidate.
            if (a.tomado) continue;
            const bool serve = params_.conciliar == 2   ? a.data == linha.chave.data
                               : params_.conciliar == 3 ? params_.inicio <= a.data && a.data <= params_.fim
                                                        : true;
            if (!serve) continue;
            unico = &a;
            ++quantos;
        }
        if (quantos != 1) continue;
        unico->tomado = true;
        pares.push_back({&linha, unico->chave});
    }
    if (pares.empty()) return 0;
    try {
        fw::Transacao t(con);
        vorn::RegistroConciliacaoExtrato registro(sessao_);
        for (const auto& p : pares) {
            if (!registro.TomarLinha(p.linha->chave, p.lcto.chave))
                RecusarConcManual("O lançamento bancário já está conciliado.");
            if (!registro.TomarLcto(p.lcto, p.linha->chave.conta,
                                    p.linha->natureza == 1 ? vorn::LadoConciliacao::Debito
                                                           : vorn::LadoConciliacao::Credito))
                RecusarConcManual(fmt::format("O lançamento contábil {} já está conciliado.", p.lcto.chave));
            registro.Relacionar(p.linha->chave, p.lcto);
        }
        t.Confirmar();
    } catch (const fw::EBancoDados& e) {
        RecusarConcManual(fw::TextoErroParaUsuario(e));
    } catch (const fw::ENError&) {
        throw;
    } catch (const std::exception& e) {
        RecusarConcManual(fw::TextoErroParaUsuario(e));
    }
    return static_cast<int>(pares.size());
}

} // namespace vorn
