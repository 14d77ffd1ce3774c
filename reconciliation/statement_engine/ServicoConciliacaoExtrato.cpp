#include "reconciliation/statement_engine/ServicoConciliacaoExtrato.h"

#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/base/Decimal.h"
#include "framework/base/Log.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/IdConciliacaoExtrato.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"
#include "reconciliation/statement_engine/SaldosExtrato.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

namespace m = msg_conferencia;

std::vector<fw::Variant> ValoresLinhaServicoConciliacao(const ChaveLinhaExtrato& l) {
    return {fw::Variant(l.empresa), fw::Variant(l.estab), fw::Variant(static_cast<long long>(l.conta)),
            fw::Variant(l.data), fw::Variant(static_cast<long long>(l.sequencia))};
}

std::string CondicaoLinhaServicoConciliacao(const VarianteConciliacaoExtrato& v) {
    return fmt::format(
        "CODIGOEMPRESA = :empresa and CODIGOESTAB = :estab and CONTACTB = :conta and {} = :data "
        "and {} = :seq",
        v.colunaData, v.colunaSequencia);
}

// The kind's tables as the shared record of a reconciliation writes them; every kind's line names its entry.
vorn::TabelasRegistroConciliacao TabelasServicoConciliacao(const VarianteConciliacaoExtrato& v) {
    return {v.tabelaLinha, v.tabelaRelacao, v.colunaData, v.colunaSequencia, "CHAVELCTOCTB"};
}

vorn::LinhaRegistroConciliacao LinhaRegistroServicoConciliacao(const ChaveLinhaExtrato& l) {
    return {l.empresa, l.estab, l.conta, l.data, l.sequencia};
}

vorn::LctoRegistroConciliacao LctoRegistroServicoConciliacao(const ChaveLctoConferencia& l) {
    return {l.empresa, l.chave};
}

void ExigirEmpresaServicoConciliacao(const fw::Sessao& sessao, int empresa) {
    fw::ExigirEmpresas(sessao, {{empresa, empresa}});
}

struct LctoLidoServicoConciliacao {
    ChaveLctoConferencia chave;
    bool debito = true;
    fw::Decimal valor;
};

// The entry as stored, signed by its side on the account; refused when it does not touch the account or
// that side is already reconciled.
LctoLidoServicoConciliacao LerLctoServicoConciliacao(vorn::RegistroConciliacaoExtrato& registro,
                                                     const ChaveLctoConferencia& chave, std::int64_t conta) {
    const auto lido = registro.LerLcto(LctoRegistroServicoConciliacao(chave), conta);
    if (!lido) throw fw::EnField("CODIGO", fmt::format(fmt::runtime(m::kLctoNaoEncontrado), chave.chave));
    if (!lido->tocaConta)
        throw fw::EnField("CODIGO", fmt::format(fmt::runtime(m::kLctoForaDaConta), chave.chave));
    if (!lido->aberto)
        throw fw::EnField("CODIGO", fmt::format(fmt::runtime(m::kLctoJaConciliado), chave.chave));
    return {.chave = chave, .debito = lido->debito, .valor = lido->valorAssinado};
}

// A refusal of the database reaches the user in its own words; the driver's text goes to the log.
template <class F> auto GravarServicoConciliacao(const char* operacao, F&& gravar) {
    try {
        return gravar();
    } catch (const fw::EBancoDados& e) {
        fw::Log::Erro("{} recusada pelo banco de dados: {}", operacao, e.what());
        throw fw::ENError(
            fmt::format("Não foi possível gravar a {}. {}", operacao, fw::TextoErroBDParaUsuario(e)));
    }
}

// Pairs written by one statement per table on PostgreSQL, whatever the block's size (their values go as
// arrays); each block inside its own savepoint, so that only a refused one is taken again pair by pair.
constexpr std::size_t kParesPorBlocoServicoConciliacao = 10'000;

void TomarParServicoConciliacao(vorn::RegistroConciliacaoExtrato& registro, const ParConciliacaoExtrato& p,
                                bool chaveNaLinha) {
    const auto linha = LinhaRegistroServicoConciliacao(p.linha);
    const auto lcto = LctoRegistroServicoConciliacao(p.lcto);
    if (!registro.TomarLinha(linha, chaveNaLinha ? std::optional<std::int64_t>(p.lcto.chave) : std::nullopt))
        throw fw::EnField("SELECIONADO", m::kExtratoJaConciliado);
    if (!registro.TomarLcto(lcto, p.linha.conta, vorn::LadoConciliacao::PelaConta))
        throw fw::EnField("CODIGO", fmt::format(fmt::runtime(m::kLctoJaConciliado), p.lcto.chave));
    registro.Relacionar(linha, lcto);
}

// False, with nothing of the block left, when a line or an entry of it was no longer open.
bool TomarBlocoServicoConciliacao(fw::Conexao& con, vorn::RegistroConciliacaoExtrato& registro,
                                  const std::vector<ParConciliacaoExtrato>& pares, std::size_t inicio,
                                  std::size_t fim) {
    std::vector<vorn::ParRegistroConciliacao> bloco;
    bloco.reserve(fim - inicio);
    for (auto i = inicio; i < fim; ++i)
        bloco.push_back(
            {LinhaRegistroServicoConciliacao(pares[i].linha), LctoRegistroServicoConciliacao(pares[i].lcto)});
    fw::Transacao savepoint(con);
    if (!registro.TomarPares(bloco)) {
        savepoint.Desfazer();
        return false;
    }
    savepoint.Confirmar();
    return true;
}

} // namespace

std::string ServicoConciliacaoExtrato::Conciliar(const std::vector<ChaveLinhaExtrato>& linhasSelecionadas,
                                                 const std::vector<ChaveLctoConferencia>& lctosSelecionados) {
    if (linhasSelecionadas.size() > 1) throw fw::EnField("SELECIONADO", m::kApenasUmExtratoConciliar);
    if (linhasSelecionadas.empty()) throw fw::EnField("SELECIONADO", m::kNenhumExtratoSelecionado);
    if (lctosSelecionados.empty()) throw fw::EnField("SELECIONADO", m::kNenhumLctoSelecionado);
    const auto& linha = linhasSelecionadas.front();
    ExigirEmpresaServicoConciliacao(sessao_, linha.empresa);
    std::vector<ChaveLctoConferencia> lctos;
    for (const auto& l : lctosSelecionados) {
        ExigirEmpresaServicoConciliacao(sessao_, l.empresa);
        if (std::find(lctos.begin(), lctos.end(), l) == lctos.end()) lctos.push_back(l);
    }

    const auto& v = VarianteDe(tipo_);
    auto& con = sessao_.GetConexao();
    const auto chaveLinha = ValoresLinhaServicoConciliacao(linha);
    const auto condicao = CondicaoLinhaServicoConciliacao(v);
    return GravarServicoConciliacao("conciliação", [&] {
        fw::Transacao t(con);
        vorn::RegistroConciliacaoExtrato registro(sessao_, TabelasServicoConciliacao(v));
        const auto linhaRegistro = LinhaRegistroServicoConciliacao(linha);
        const auto rs = con.ExecuteQuery(
            fmt::format("select VALORLCTO, NATURLCTO from {} where {}", v.tabelaLinha, condicao), chaveLinha);
        if (rs->RecordCount() == 0) throw fw::EnField("SELECIONADO", m::kExtratoNaoEncontrado);
        // Taking the line first holds a second session back until this one ends, and then refuses it.
        if (!registro.TomarLinha(linhaRegistro)) throw fw::EnField("SELECIONADO", m::kExtratoJaConciliado);
        const auto valorLinha = rs->Valor(0, 0).IsNull() ? fw::Decimal() : rs->Valor(0, 0).AsDecimal();
        const auto valorExtrato =
            !rs->Valor(0, 1).IsNull() && rs->Valor(0, 1).AsInt() == -1 ? -valorLinha : valorLinha;

        std::vector<LctoLidoServicoConciliacao> lidos;
        fw::Decimal soma;
        for (const auto& l : lctos) {
            lidos.push_back(LerLctoServicoConciliacao(registro, l, linha.conta));
            soma += lidos.back().valor;
        }
        if (!ValoresConciliacaoConferem(soma, valorExtrato))
            throw fw::EnField("VALOR",
                              fmt::format(fmt::runtime(m::kValorDifere), FormatarValorConferencia(soma),
                                          FormatarValorConferencia(valorExtrato)));

        for (const auto& l : lidos) {
            const auto lcto = LctoRegistroServicoConciliacao(l.chave);
            registro.Relacionar(linhaRegistro, lcto);
            if (!registro.TomarLcto(lcto, linha.conta,
                                    l.debito ? vorn::LadoConciliacao::Debito
                                             : vorn::LadoConciliacao::Credito))
                throw fw::EnField("CODIGO", fmt::format(fmt::runtime(m::kLctoJaConciliado), l.chave.chave));
        }
        t.Confirmar();
        return IdLinhaExtrato(tipo_, linha);
    });
}

void ServicoConciliacaoExtrato::ConciliarPares(const std::vector<ParConciliacaoExtrato>& pares,
                                               bool chaveNaLinha) {
    if (pares.empty()) return;
    for (const auto& p : pares) {
        ExigirEmpresaServicoConciliacao(sessao_, p.linha.empresa);
        ExigirEmpresaServicoConciliacao(sessao_, p.lcto.empresa);
    }
    const auto& v = VarianteDe(tipo_);
    auto& con = sessao_.GetConexao();
    GravarServicoConciliacao("conciliação", [&] {
        fw::Transacao t(con);
        vorn::RegistroConciliacaoExtrato registro(sessao_, TabelasServicoConciliacao(v));
        // Blocks where each statement is a round trip; on SQLite the pairs one by one cost less than the
        // blocks' long statements. A line naming its entry is taken alone; a refused block is taken again
        // pair by pair, which names the line or entry no longer open.
        const bool emBlocos = !chaveNaLinha && con.GetDialeto() == fw::Dialeto::PostgreSQL;
        for (std::size_t inicio = 0; inicio < pares.size(); inicio += kParesPorBlocoServicoConciliacao) {
            const auto fim = std::min(pares.size(), inicio + kParesPorBlocoServicoConciliacao);
            if (emBlocos && TomarBlocoServicoConciliacao(con, registro, pares, inicio, fim)) continue;
            for (auto i = inicio; i < fim; ++i)
                TomarParServicoConciliacao(registro, pares[i], chaveNaLinha);
        }
        t.Confirmar();
    });
}

std::vector<ChaveLctoConferencia>
ServicoConciliacaoExtrato::Desconciliar(const std::vector<ChaveLinhaExtrato>& linhasSelecionadas) {
    if (linhasSelecionadas.size() > 1) throw fw::EnField("SELECIONADO", m::kApenasUmExtratoDesconciliar);
    if (linhasSelecionadas.empty()) throw fw::EnField("SELECIONADO", m::kNecessarioSelecionarDesconciliar);
    const auto& linha = linhasSelecionadas.front();
    ExigirEmpresaServicoConciliacao(sessao_, linha.empresa);

    const auto& v = VarianteDe(tipo_);
    auto& con = sessao_.GetConexao();
    const auto chaveLinha = ValoresLinhaServicoConciliacao(linha);
    const auto condicao = CondicaoLinhaServicoConciliacao(v);
    return GravarServicoConciliacao("desconciliação", [&] {
        fw::Transacao t(con);
        vorn::RegistroConciliacaoExtrato registro(sessao_, TabelasServicoConciliacao(v));
        // The line keeps naming its entry (see RegistroConciliacaoExtrato::AbrirLinha).
        if (!registro.AbrirLinha(LinhaRegistroServicoConciliacao(linha)))
            throw fw::EnField("SELECIONADO", m::kSelecioneConciliado);
        const auto rs = con.ExecuteQuery(
            fmt::format(
                "select R.CODIGOEMPRESA, R.CHAVELCTOCTB, L.CONTACTBDEB from {} R join LCTOCTB L on "
                "L.CODIGOEMPRESA = R.CODIGOEMPRESA and L.CHAVELCTOCTB = R.CHAVELCTOCTB where R.{} order by "
                "R.CODIGOEMPRESA, R.CHAVELCTOCTB",
                v.tabelaRelacao,
                fmt::format("CODIGOEMPRESA = :empresa and R.CODIGOESTAB = :estab and "
                            "R.CONTACTB = :conta and R.{} = :data and R.{} = :seq",
                            v.colunaData, v.colunaSequencia)),
            chaveLinha);
        std::vector<ChaveLctoConferencia> lctos;
        for (const auto& l : rs->Linhas()) {
            const ChaveLctoConferencia chave{l[0].AsInt(), l[1].AsInt64()};
            ExigirEmpresaServicoConciliacao(sessao_, chave.empresa);
            const bool debito = !l[2].IsNull() && l[2].AsInt64() == linha.conta;
            registro.MarcarLcto(LctoRegistroServicoConciliacao(chave),
                                debito ? vorn::LadoConciliacao::Debito : vorn::LadoConciliacao::Credito,
                                vorn::FlagConciliacao::Aberta);
            lctos.push_back(chave);
        }
        con.ExecuteDirect(fmt::format("delete from {} where {}", v.tabelaRelacao, condicao), chaveLinha);
        t.Confirmar();
        return lctos;
    });
}

} // namespace vorn
