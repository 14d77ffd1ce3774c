/*
 * Checks a JSON statement structure against the schema and turns it into parameterised INSERT
 * commands, without touching the database itself. For each block the table is resolved first, then
 * its columns, then the values of each row, since every step needs the result of the one before. A
 * failure raises an exception while the list is still local, so the caller receives all the
 * commands or none. Names in the structure serve only as search keys: the SQL text takes the
 * schema's own spelling.
 */
#include "core/statements/plans/ImportacaoEstruturaDRE.h"

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/LiteraisSQL.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace vorn {
namespace {

using JsonImportacaoDRE = nlohmann::ordered_json;

// The tables a structure may write.
constexpr std::array<std::string_view, 4> kTabelasImportacaoDRE = {"CFGDRE", "DRE", "DREDETALHE",
                                                                   "DREIDIOMA"};
// Both names stay in upper case, because they are compared with text that went through
// MaiusculaASCII.
constexpr std::string_view kColunaPlanoImportacaoDRE = "CODIGODRE";
constexpr std::string_view kColunaSaldoAnteriorImportacaoDRE = "SALDOANTERIOR";

// Trimming and upper-casing let " dre " find DRE. A key missing from the block arrives here as a
// JSON null and is refused like any other value that is not a string; `oQue` only words that
// message.
std::string NomeImportacaoDRE(const JsonImportacaoDRE& valor, std::string_view oQue) {
    if (!valor.is_string()) throw fw::ENError(fmt::format("Estrutura inválida: {} sem nome.", oQue));
    return fw::MaiusculaASCII(fw::Trim(valor.get<std::string>()));
}

const fw::TabelaDef& TabelaImportacaoDRE(const std::string& nome) {
    const bool permitida = std::find(kTabelasImportacaoDRE.begin(), kTabelasImportacaoDRE.end(), nome) !=
                           kTabelasImportacaoDRE.end();
    // The permitted list is consulted before the schema, so a table that exists but is not a plan
    // table gets the same refusal as an unknown one.
    const auto* tabela = permitida ? fw::RegistroEsquema::Instancia().Achar(nome) : nullptr;
    if (!tabela)
        throw fw::ENError(fmt::format("A estrutura importada grava a tabela \"{}\", que não pertence às "
                                      "demonstrações. Nada foi importado.",
                                      nome));
    return *tabela;
}

// `nome` must already be in upper case. The result refers to the schema's own definition, not to a
// copy, and ColunasBlocoImportacaoDRE relies on this when it stores and compares addresses.
const fw::ColunaDef& ColunaImportacaoDRE(const fw::TabelaDef& tabela, const std::string& nome) {
    for (const auto& c : tabela.colunas)
        if (fw::MaiusculaASCII(c.nome) == nome) return c;
    throw fw::ENError(fmt::format("A estrutura importada grava a coluna \"{}\", que a tabela {} não possui. "
                                  "Nada foi importado.",
                                  nome, tabela.nome));
}

// from_chars stops at the first character it cannot use, so the end has to be checked too: "12a"
// and "1.5" are refused, "-5" passes, and a number beyond 64 bits fails through `erro`.
std::optional<std::int64_t> InteiroImportacaoDRE(const std::string& texto) {
    std::int64_t n = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
    return n;
}

// The text as the column's type; nullopt when it cannot hold it.
std::optional<fw::Variant> ValorColunaImportacaoDRE(const fw::ColunaDef& coluna, const std::string& texto) {
    // Only numbers and dates are read from the trimmed copy; text and memo columns keep their
    // surrounding blanks.
    const auto t = fw::Trim(texto);
    switch (coluna.tipo) {
    case fw::TipoColuna::Smallint:
    case fw::TipoColuna::Integer:
    case fw::TipoColuna::Bigint:
        if (auto n = InteiroImportacaoDRE(t)) return fw::Variant(static_cast<long long>(*n));
        return std::nullopt;
    case fw::TipoColuna::Decimal:
        if (auto d = fw::Decimal::TryParse(t)) return fw::Variant(*d);
        return std::nullopt;
    case fw::TipoColuna::Date:
        if (auto d = fw::Data::TryParse(t)) return fw::Variant(*d);
        return std::nullopt;
    case fw::TipoColuna::Texto:
        // The limit counts characters, not bytes: "Ação" takes 4 of them although it has 6 bytes
        // in UTF-8. A declared size of 0 sets no limit.
        if (coluna.tamanho > 0 && fw::ComprimentoUTF8(texto) > static_cast<std::size_t>(coluna.tamanho))
            return std::nullopt;
        return fw::Variant(texto);
    case fw::TipoColuna::Memo:
        return fw::Variant(texto);
    // A column of another type can only take a null, which ValorImportacaoDRE settles before it
    // calls here.
    default:
        return std::nullopt;
    }
}

fw::Variant ValorImportacaoDRE(const fw::TabelaDef& tabela, const fw::ColunaDef& coluna,
                               const JsonImportacaoDRE& valor) {
    if (valor.is_null()) return {};
    // Values that are not strings are taken as their JSON text: the number 12 is read as "12", and
    // true as "true", which an integer column then refuses.
    const auto texto = valor.is_string() ? valor.get<std::string>() : valor.dump();
    // Only this exact spelling counts as a null; "NULL" or " null " goes on as ordinary text.
    if (texto == "null") return {};
    if (auto v = ValorColunaImportacaoDRE(coluna, texto)) return *v;
    throw fw::ENError(fmt::format("A estrutura importada traz o valor \"{}\" para a coluna {}.{}, que não o "
                                  "comporta. Nada foi importado.",
                                  fw::CortarUTF8(texto, 40), tabela.nome, coluna.nome));
}

std::vector<const fw::ColunaDef*> ColunasBlocoImportacaoDRE(const fw::TabelaDef& tabela,
                                                            const JsonImportacaoDRE& campos) {
    if (!campos.is_array() || campos.empty())
        throw fw::ENError(fmt::format("Estrutura inválida: a tabela {} vem sem colunas.", tabela.nome));
    std::vector<const fw::ColunaDef*> colunas;
    for (const auto& campo : campos) {
        // A field may be a [name, type] pair or a bare name. The type in the pair is ignored, as
        // the schema's type governs the conversion. An empty array falls through as itself and is
        // refused for having no name.
        const auto& nome = campo.is_array() && !campo.empty() ? campo[0] : campo;
        const auto* coluna = &ColunaImportacaoDRE(tabela, NomeImportacaoDRE(nome, "coluna"));
        // Comparing addresses is enough, since "contadre" and "CONTADRE" resolve to the same
        // definition.
        if (std::find(colunas.begin(), colunas.end(), coluna) != colunas.end())
            throw fw::ENError(fmt::format("Estrutura inválida: a coluna {} aparece duas vezes na tabela {}.",
                                          coluna->nome, tabela.nome));
        colunas.push_back(coluna);
    }
    // The first column carries the plan code, replaced by the new one.
    if (fw::MaiusculaASCII(colunas.front()->nome) != kColunaPlanoImportacaoDRE)
        throw fw::ENError(fmt::format("Estrutura inválida: a primeira coluna da tabela {} deve ser {}.",
                                      tabela.nome, kColunaPlanoImportacaoDRE));
    return colunas;
}

// The columns CODIGODRE and CONTADRE of DRE give "INSERT INTO DRE (CODIGODRE, CONTADRE) VALUES
// (:p0, :p1)". The numbers follow the order of `colunas`, so the values must be supplied in that
// order.
std::string InsertImportacaoDRE(const fw::TabelaDef& tabela, const std::vector<std::string>& colunas) {
    std::string nomes;
    std::string marcadores;
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        nomes += (i ? ", " : "") + colunas[i];
        marcadores += fmt::format("{}:p{}", i ? ", " : "", i);
    }
    return fmt::format("INSERT INTO {} ({}) VALUES ({})", tabela.nome, nomes, marcadores);
}

void ComandosBlocoImportacaoDRE(const JsonImportacaoDRE& bloco, std::int64_t codigoDRE,
                                std::vector<ComandoImportacaoDRE>& comandos) {
    if (!bloco.is_object()) throw fw::ENError("Estrutura inválida: um bloco de dados não é um objeto.");
    const auto& tabela =
        TabelaImportacaoDRE(NomeImportacaoDRE(bloco.value("TABELA", JsonImportacaoDRE()), "tabela"));
    const auto colunas = ColunasBlocoImportacaoDRE(tabela, bloco.value("CAMPOS", JsonImportacaoDRE()));
    std::vector<std::string> nomes;
    for (const auto* c : colunas)
        nomes.push_back(c->nome);
    // Lines come without their opening balance: it starts at zero.
    const bool comSaldo =
        tabela.nome == "DRE" && std::none_of(colunas.begin(), colunas.end(), [](const auto* c) {
            return fw::MaiusculaASCII(c->nome) == kColunaSaldoAnteriorImportacaoDRE;
        });
    std::optional<fw::Variant> saldoZero;
    if (comSaldo) {
        const auto& saldo = ColunaImportacaoDRE(tabela, std::string(kColunaSaldoAnteriorImportacaoDRE));
        // Goes after the block's own columns, so its value must also be the last of each row.
        nomes.push_back(saldo.nome);
        saldoZero = ValorColunaImportacaoDRE(saldo, "0");
    }
    const auto sql = InsertImportacaoDRE(tabela, nomes);
    // A block without VALORES counts as an empty list: its table and columns are still checked,
    // but it yields no command.
    const auto valores = bloco.value("VALORES", JsonImportacaoDRE::array());
    if (!valores.is_array())
        throw fw::ENError(
            fmt::format("Estrutura inválida: os valores da tabela {} não são uma lista.", tabela.nome));
    for (const auto& linha : valores) {
        // Measured against the block's own columns, not `nomes`, which may hold one more for the
        // opening balance.
        if (!linha.is_array() || linha.size() != colunas.size())
            throw fw::ENError(fmt::format("Estrutura inválida: uma linha da tabela {} não tem {} valores.",
                                          tabela.nome, colunas.size()));
        // The row's own plan code is discarded, which is why the loop starts at 1. Under code 57,
        // the row ["9", "10"] for CODIGODRE and CONTADRE binds 57 and 10, followed by the zero
        // balance if the block lacks it.
        ComandoImportacaoDRE comando{.sql = sql, .valores = {fw::Variant(static_cast<long long>(codigoDRE))}};
        for (std::size_t i = 1; i < colunas.size(); ++i)
            comando.valores.push_back(ValorImportacaoDRE(tabela, *colunas[i], linha[i]));
        if (saldoZero) comando.valores.push_back(*saldoZero);
        comandos.push_back(std::move(comando));
    }
}

} // namespace

std::vector<ComandoImportacaoDRE> ComandosEstruturaDRE(const nlohmann::ordered_json& estrutura,
                                                       std::int64_t codigoDRE) {
    std::vector<ComandoImportacaoDRE> comandos;
    // A root that is not an object takes the end iterator, so one test covers it and a missing
    // key. That test must stay first in the condition, because the end iterator cannot be
    // dereferenced.
    const auto dados = estrutura.is_object() ? estrutura.find("dados") : estrutura.end();
    if (dados == estrutura.end() || !dados->is_array())
        throw fw::ENError("Estrutura inválida: faltam os dados da demonstração.");
    for (const auto& bloco : *dados)
        ComandosBlocoImportacaoDRE(bloco, codigoDRE, comandos);
    return comandos;
}

} // namespace vorn
