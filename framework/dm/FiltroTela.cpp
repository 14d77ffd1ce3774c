/*
 * Turns field names and values into SQL conditions, gathering the text and its bound values side
 * by side in a FiltroTela. A name is first resolved to a field of the screen, then to a column,
 * and AdicionarCondicao appends one comparison with AND. AdicionarTextoBuscado builds on it,
 * trying one text against several fields and joining the hits with OR. Parameters are numbered by
 * the count of values already gathered, so text and values must grow together.
 */
#include "framework/dm/FiltroTela.h"

#include "framework/base/Texto.h"
#include "framework/data/ConversaoCampo.h"
#include "framework/db/Esquema.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {
namespace {

bool Declarado(const TnDMClientDataSet& tela, std::string_view nome) {
    const auto& campos = tela.Declaracao().campos;
    return std::any_of(campos.begin(), campos.end(),
                       [&](const CampoTela& c) { return MesmoTexto(c.nome, nome); });
}

} // namespace

namespace {

// Returned rather than thrown, so that both lookups below raise the same error: a caller cannot
// tell an undeclared field from an absent one.
EnField CampoInexistente(const TnDMClientDataSet& tela, std::string_view nome) {
    return EnField(std::string(nome), fmt::format("Campo inexistente em {}", tela.Declaracao().tabela));
}

} // namespace

TnField& CampoDaTela(TnDMClientDataSet& tela, std::string_view nome) {
    auto* campo = tela.CDS().FindField(nome);
    // A calculated field has no column to compare, and the name goes into the SQL text unbound, so
    // it must be a plain identifier.
    if (!campo || campo->Calculado() || !EhIdentificadorSQL(campo->Nome()))
        throw CampoInexistente(tela, nome);
    return *campo;
}

TnField& CampoDeclarado(TnDMClientDataSet& tela, std::string_view nome) {
    auto& campo = CampoDaTela(tela, nome);
    if (!Declarado(tela, nome)) throw CampoInexistente(tela, nome);
    return campo;
}

std::string ColunaDaTela(Sessao& sessao, TnDMClientDataSet& tela, const TnField& campo) {
    const auto& declaracao = tela.Declaracao();
    // A field that is not a column of the screen's table, such as one from a join, stays bare,
    // since the alias would point to the wrong table. With alias P, NOME becomes P.NOME. An empty
    // alias skips the database lookup.
    const bool daTabela = !declaracao.alias.empty() &&
                          ColunaExisteNoBanco(sessao.GetConexao(), declaracao.tabela, campo.Nome());
    return daTabela ? declaracao.alias + "." + campo.Nome() : campo.Nome();
}

// Refusals are raised before filtro is touched, so a caller that catches one can go on with the
// filter as it was.
void AdicionarCondicao(Sessao& sessao, TnDMClientDataSet& tela, FiltroTela& filtro, const TnField& campo,
                       OperadorFiltro operador, const Variant& valor) {
    const auto coluna = ColunaDaTela(sessao, tela, campo);
    // Numbered before the value is added: with two values present the new one is :pVornF2, at
    // index 2. An IS NULL condition adds no value and leaves the number for the next.
    const auto parametro = fmt::format(":pVornF{}", filtro.valores.size());
    std::string condicao;
    if (operador == OperadorFiltro::Contem) {
        if (!EhTipoTexto(campo.Tipo()))
            throw EnField(campo.Nome(), fmt::format("O campo {} não é um texto", campo.Nome()));
        condicao = fmt::format("UPPER({}) LIKE UPPER({}) ESCAPE '\\'", coluna, parametro);
        // Escaped before the outer wildcards go on, so that only those two act as such: "50%" is
        // bound as "%50\%%", matching the ESCAPE character above.
        filtro.valores.emplace_back("%" + EscaparLike(valor.AsString()) + "%");
    } else {
        const auto convertido = ConverterParaCampo(valor, campo.Tipo(), campo.Escala(), campo.Nome());
        // A read that names a company in a column that holds one names a company the user sees.
        if (operador == OperadorFiltro::Igual && !convertido.IsNull() && convertido.IsNumero()) {
            const auto empresas = tela.CamposEmpresa();
            if (std::any_of(empresas.begin(), empresas.end(),
                            [&](const std::string& e) { return MesmoTexto(e, campo.Nome()); }))
                sessao.ExigirEmpresa(convertido.AsInt64());
        }
        // In SQL a comparison with Null is not true for any row, hence IS NULL for equality and a
        // refusal for the range operators.
        if (convertido.IsNull()) {
            if (operador != OperadorFiltro::Igual)
                throw EnField(campo.Nome(),
                              fmt::format("Informe um valor para comparar com {}", campo.Nome()));
            condicao = coluna + " IS NULL";
        } else {
            const char* op = operador == OperadorFiltro::Igual        ? "="
                             : operador == OperadorFiltro::MaiorIgual ? ">="
                                                                      : "<=";
            condicao = fmt::format("{} {} {}", coluna, op, parametro);
            filtro.valores.push_back(convertido);
        }
    }
    filtro.texto += (filtro.texto.empty() ? "" : " AND ") + condicao;
}

void AdicionarTextoBuscado(Sessao& sessao, TnDMClientDataSet& tela, FiltroTela& filtro,
                           const std::vector<CampoBuscado>& campos, const std::string& texto) {
    // Starts with the values already in the filter so that numbering continues from them. With one
    // value present, text "12" over NOME (Contem) and CODIGO (Igual) gives :pVornF1 and :pVornF2,
    // joined by OR.
    FiltroTela alternativas{.texto = {}, .valores = filtro.valores};
    for (const auto& c : campos) {
        if (!tela.CDS().FindField(c.nome)) continue;
        // Each field is tried on a copy; one that fails is dropped whole and leaves neither text
        // nor a value behind.
        FiltroTela uma{.texto = {}, .valores = alternativas.valores};
        try {
            AdicionarCondicao(sessao, tela, uma, CampoDeclarado(tela, c.nome), c.operador, Variant(texto));
        } catch (const EnField&) {
            continue; // the text is not a value of that field
        } catch (const ESemAcessoEmpresa&) {
            continue; // a company the user does not see matches none of its rows
        }
        alternativas.texto += (alternativas.texto.empty() ? "" : " OR ") + uma.texto;
        alternativas.valores = std::move(uma.valores);
    }
    // No usable field must mean no rows; an empty text would drop the search and return them all.
    if (alternativas.texto.empty()) alternativas.texto = "1 = 0";
    // The parentheses are needed because AND binds tighter than OR: without them a row matching a
    // later alternative would escape the earlier conditions.
    filtro.texto += (filtro.texto.empty() ? "(" : " AND (") + alternativas.texto + ")";
    filtro.valores = std::move(alternativas.valores);
}

} // namespace fw
