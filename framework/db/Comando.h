#pragma once
// A prepared statement with named parameters (":pCodigoEmpresa") and a forward-only typed cursor.

#include "framework/base/Variant.h"
#include "framework/db/TipoCampo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct ColunaInfo {
    std::string nome;
    TipoCampo tipo = TipoCampo::Desconhecido;
    int tamanho = 0;
    int escala = -1; // decimal digits of a numeric column; -1 when unknown
};

class Comando {
public:
    virtual ~Comando() = default;
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    // Upper-cased parameter names in order of first appearance.
    const std::vector<std::string>& NomesParametros() const { return nomes_; }
    // Binds by name without regard to case; an unknown name raises.
    void Bind(std::string_view nome, const Variant& v);
    void Bind(std::size_t indice, const Variant& v);
    // Values in order of first appearance of the names; the count must match.
    void BindTodos(const std::vector<Variant>& valores);

    // Runs a command and answers the rows it changed.
    virtual std::int64_t Executar() = 0;
    // Runs a query; read it with Proximo() and the getters.
    virtual void Abrir() = 0;
    virtual bool Proximo() = 0;
    virtual void Fechar() = 0;

    virtual std::size_t QtdColunas() const = 0;
    virtual const ColunaInfo& Coluna(std::size_t i) const = 0;
    virtual bool IsNull(std::size_t i) const = 0;
    // The value typed by the column (decimals exact, dates as Data).
    virtual Variant Valor(std::size_t i) const = 0;
    virtual std::int64_t GetInt64(std::size_t i) const = 0;
    virtual Decimal GetDecimal(std::size_t i) const = 0;
    virtual std::string GetTexto(std::size_t i) const = 0;

    const std::string& Sql() const { return sql_; }

protected:
    Comando(std::string sql, std::vector<std::string> nomes)
        : sql_(std::move(sql)), nomes_(std::move(nomes)) {}
    virtual void BindNativo(std::size_t indice, const Variant& v) = 0;

private:
    std::string sql_;
    std::vector<std::string> nomes_;
    std::size_t proximoProvavel_ = 0; // callers usually bind in the order of the text
};

} // namespace fw
