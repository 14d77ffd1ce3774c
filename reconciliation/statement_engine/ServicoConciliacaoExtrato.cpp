#include "reconciliation/statement_engine/ServicoConciliacaoExtrato.h"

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

// The entry's flag column on the side where it touches the line's account: the debit side when the account
// is its debit account (also when it is both).
const char* ColunaFlagServicoConciliacao(bool debito) {
    return debito ? "LCTOCONCILDEB" : "LCTOCONCILCRED";
}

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

std::string InsertRelacaoServicoConciliacao(const VarianteConciliacaoExtrato& v) {
    return fmt::format("insert into {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, {}, CHAVELCTOCTB) values "
                       "(:empresa, :estab, :conta, :data, :seq, :chave)",
                       v.tabelaRelacao, v.colunaData, v.colunaSequencia);
}

std::string TomarLinhaServicoConciliacao(const VarianteConciliacaoExtrato& v, bool chaveNaLinha = false) {
    return fmt::format("update {} set CONCILLCTOCTB = '1'{} where {} and coalesce(CONCILLCTOCTB, '0') <> '1'",
                       v.tabelaLinha, chaveNaLinha ? ", CHAVELCTOCTB = :chave" : "",
                       CondicaoLinhaServicoConciliacao(v));
}

// The side's flag of an entry touching the account on that side and still open there; one row or none.
// The debit side wins when the account is on both.
std::string TomarLctoServicoConciliacao(bool debito) {
    return debito
               ? "update LCTOCTB set LCTOCONCILDEB = '2' where CODIGOEMPRESA = :empresa and CHAVELCTOCTB = "
                 ":chave and CONTACTBDEB = :conta and coalesce(LCTOCONCILDEB, '0') = '0'"
               : "update LCTOCTB set LCTOCONCILCRED = '2' where CODIGOEMPRESA = :empresa and CHAVELCTOCTB = "
                 ":chave and CONTACTBCRED = :conta and coalesce(CONTACTBDEB, 0) <> :conta and "
                 "coalesce(LCTOCONCILCRED, '0') = '0'";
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
LctoLidoServicoConciliacao LerLctoServicoConciliacao(fw::Conexao& con, const ChaveLctoConferencia& chave,
                                                     std::int64_t conta) {
    const auto rs =
        con.ExecuteQuery("select CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, LCTOCONCILDEB, "
                         "LCTOCONCILCRED from LCTOCTB where CODIGOEMPRESA = :empresa and "
                         "CHAVELCTOCTB = :chave",
                         {fw::Variant(chave.empresa), fw::Variant(static_cast<long long>(chave.chave))});
    if (rs->RecordCount() == 0)
        throw fw::EnField("CODIGO", fmt::format(fmt::runtime(m::kLctoNaoEncontrado), chave.chave));
    const auto conta_ = [&](int c) {
        return rs->Valor(0, c).IsNull() ? std::int64_t{0} : rs->Valor(0, c).AsInt64();
    };
    LctoLidoServicoConciliacao lido{.chave = chave};
    if (conta_(0) == conta)
        lido.debito = true;
    else if (conta_(1) == conta)
        lido.debito = false;
    else
        throw fw::EnField("CODIGO", fmt::format(fmt::runtime(m::kLctoForaDaConta), chave.chave));
    const auto& flag = rs->Valor(0, lido.debito ? 3 : 4);
    const auto texto = flag.IsNull() ? std::string() : flag.AsString();
    if (!texto.empty() && texto != "0")
        throw fw::EnField("CODIGO", fmt::format(fmt::runtime(m::kLctoJaConciliado), chave.chave));
    const auto valor = rs->Valor(0, 2).IsNull() ? fw::Decimal() : rs->Valor(0, 2).AsDecimal();
    lido.valor = lido.debito ? valor : -valor;
    return lido;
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

} // namespace

bool ValoresConciliacaoConferem(const fw::Decimal& somaLctos, const fw::Decimal& valorExtrato) {
    return fw::RoundValor(somaLctos, 2) == fw::RoundValor(valorExtrato, 2);
}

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
        const auto rs = con.ExecuteQuery(
            fmt::format("select VALORLCTO, NATURLCTO from {} where {}", v.tabelaLinha, condicao), chaveLinha);
        if (rs->RecordCount() == 0) throw fw::EnField("SELECIONADO", m::kExtratoNaoEncontrado);
        // Taking the line first holds a second session back until this one ends, and then refuses it.
        if (con.ExecuteDirect(TomarLinhaServicoConciliacao(v), chaveLinha) != 1)
            throw fw::EnField("SELECIONADO", m::kExtratoJaConciliado);
        const auto valorLinha = rs->Valor(0, 0).IsNull() ? fw::Decimal() : rs->Valor(0, 0).AsDecimal();
        const auto valorExtrato =
            !rs->Valor(0, 1).IsNull() && rs->Valor(0, 1).AsInt() == -1 ? -valorLinha : valorLinha;

        std::vector<LctoLidoServicoConciliacao> lidos;
        fw::Decimal soma;
        for (const auto& l : lctos) {
            lidos.push_back(LerLctoServicoConciliacao(con, l, linha.conta));
            soma += lidos.back().valor;
        }
        if (!ValoresConciliacaoConferem(soma, valorExtrato))
            throw fw::EnField("VALOR",
                              fmt::format(fmt::runtime(m::kValorDifere), FormatarValorConferencia(soma),
                                          FormatarValorConferencia(valorExtrato)));

        const auto insert = InsertRelacaoServicoConciliacao(v);
        for (const auto& l : lidos) {
            auto valores = chaveLinha;
            valores.emplace_back(static_cast<long long>(l.chave.chave));
            con.ExecuteDirect(insert, valores);
            const auto coluna = ColunaFlagServicoConciliacao(l.debito);
            if (con.ExecuteDirect(
                    fmt::format("update LCTOCTB set {0} = '2' where CODIGOEMPRESA = :empresa and "
                                "CHAVELCTOCTB = :chave and coalesce({0}, '0') = '0'",
                                coluna),
                    {fw::Variant(l.chave.empresa), fw::Variant(static_cast<long long>(l.chave.chave))}) != 1)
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
        const auto linha = con.Preparar(TomarLinhaServicoConciliacao(v, chaveNaLinha));
        const auto relacao = con.Preparar(InsertRelacaoServicoConciliacao(v));
        const auto debito = con.Preparar(TomarLctoServicoConciliacao(true));
        const auto credito = con.Preparar(TomarLctoServicoConciliacao(false));
        const auto contaLcto = [](const ParConciliacaoExtrato& p) {
            return std::vector<fw::Variant>{fw::Variant(p.lcto.empresa),
                                            fw::Variant(static_cast<long long>(p.lcto.chave)),
                                            fw::Variant(static_cast<long long>(p.linha.conta))};
        };
        for (const auto& p : pares) {
            auto chave = ValoresLinhaServicoConciliacao(p.linha);
            if (chaveNaLinha) {
                auto valores = chave;
                valores.insert(valores.begin(), fw::Variant(static_cast<long long>(p.lcto.chave)));
                linha->BindTodos(valores);
            } else {
                linha->BindTodos(chave);
            }
            if (linha->Executar() != 1) throw fw::EnField("SELECIONADO", m::kExtratoJaConciliado);
            debito->BindTodos(contaLcto(p));
            if (debito->Executar() != 1) {
                credito->BindTodos(contaLcto(p));
                if (credito->Executar() != 1)
                    throw fw::EnField("CODIGO",
                                      fmt::format(fmt::runtime(m::kLctoJaConciliado), p.lcto.chave));
            }
            chave.emplace_back(static_cast<long long>(p.lcto.chave));
            relacao->BindTodos(chave);
            relacao->Executar();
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
        if (con.ExecuteDirect(
                fmt::format("update {} set CONCILLCTOCTB = '0' where {} and CONCILLCTOCTB = '1'",
                            v.tabelaLinha, condicao),
                chaveLinha) != 1)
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
            con.ExecuteDirect(fmt::format("update LCTOCTB set {} = '0' where CODIGOEMPRESA = :empresa and "
                                          "CHAVELCTOCTB = :chave",
                                          ColunaFlagServicoConciliacao(debito)),
                              {fw::Variant(chave.empresa), fw::Variant(static_cast<long long>(chave.chave))});
            lctos.push_back(chave);
        }
        con.ExecuteDirect(fmt::format("delete from {} where {}", v.tabelaRelacao, condicao), chaveLinha);
        t.Confirmar();
        return lctos;
    });
}

} // namespace vorn
