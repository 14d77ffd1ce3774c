/*
 * Keeps one list of standard rows for the whole program and inserts the missing ones into a
 * database. A RegistrarLinhasPadrao object validates its definition, adds it under a numbered mark
 * and takes it out by that mark when destroyed. GravarLinhasPadrao works on a copy of the list, so
 * the mutex is not held while the database is in use.
 */
#include "framework/db/LinhasPadrao.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"

#include <algorithm>
#include <fmt/format.h>
#include <mutex>

namespace fw {
namespace {

struct LinhasPadraoRegistradas {
    std::uint64_t marca;
    LinhasPadraoDef def;
};

class RegistroLinhasPadrao {
public:
    // Built on first use, so static registration objects in other source files can use it whatever
    // their initialisation order, and it outlives them.
    static RegistroLinhasPadrao& Instancia() {
        static RegistroLinhasPadrao registro;
        return registro;
    }
    std::uint64_t Registrar(LinhasPadraoDef def) {
        std::lock_guard trava(mutex_);
        // Marks start at 1 and are not reused, so Remover takes out just the entry of its own
        // object.
        lista_.push_back({++ultima_, std::move(def)});
        return ultima_;
    }
    void Remover(std::uint64_t marca) {
        std::lock_guard trava(mutex_);
        std::erase_if(lista_, [marca](const LinhasPadraoRegistradas& l) { return l.marca == marca; });
    }
    std::vector<LinhasPadraoDef> Todas() const {
        std::lock_guard trava(mutex_);
        std::vector<LinhasPadraoDef> r;
        for (const auto& l : lista_)
            r.push_back(l.def);
        return r;
    }

private:
    mutable std::mutex mutex_;
    std::uint64_t ultima_ = 0;
    std::vector<LinhasPadraoRegistradas> lista_;
};

// Names go into the SQL text unquoted, hence the identifier checks. The bounds on `chave` keep the
// key slice taken from each row inside it: with two columns, 1 and 2 pass, 0 and 3 raise.
void ValidarLinhasPadrao(const LinhasPadraoDef& def) {
    if (!EhIdentificadorSQL(def.tabela)) throw ENError("Tabela inválida: " + TrechoParaMensagem(def.tabela));
    for (const auto& c : def.colunas)
        if (!EhIdentificadorSQL(c)) throw ENError("Coluna inválida: " + TrechoParaMensagem(c));
    if (def.chave == 0 || def.chave > def.colunas.size())
        throw ENError("Chave inválida nas linhas padrão de " + def.tabela);
    for (const auto& l : def.linhas)
        if (l.size() != def.colunas.size()) throw ENError("Linha padrão de largura errada em " + def.tabela);
}

int GravarLinhasPadraoDef(Conexao& con, const LinhasPadraoDef& def) {
    std::string condicao, colunas, parametros;
    // For columns CODIGO and DESCRICAO with a key of 1 this builds "CODIGO = :c0", "CODIGO,
    // DESCRICAO" and ":v0, :v1".
    for (std::size_t i = 0; i < def.colunas.size(); ++i) {
        if (i < def.chave) condicao += fmt::format("{}{} = :c{}", i ? " AND " : "", def.colunas[i], i);
        colunas += (i ? ", " : "") + def.colunas[i];
        parametros += fmt::format("{}:v{}", i ? ", " : "", i);
    }
    const auto existe = fmt::format("SELECT COUNT(*) FROM {} WHERE {}", def.tabela, condicao);
    const auto inserir = fmt::format("INSERT INTO {} ({}) VALUES ({})", def.tabela, colunas, parametros);
    int inseridas = 0;
    for (const auto& linha : def.linhas) {
        const std::vector<Variant> chave(linha.begin(),
                                         linha.begin() + static_cast<std::ptrdiff_t>(def.chave));
        // Looked up right before each insert, so a key repeated within the definition finds the
        // row just written and is skipped.
        if (ExecutarSQL(con, existe, chave)->Valor(0, 0).AsInt64() > 0) continue;
        con.ExecuteDirect(inserir, linha);
        ++inseridas;
    }
    return inseridas;
}

} // namespace

RegistrarLinhasPadrao::RegistrarLinhasPadrao(LinhasPadraoDef linhas) {
    ValidarLinhasPadrao(linhas);
    // GravarLinhasPadrao compares names exactly, against a list given in upper case.
    linhas.tabela = MaiusculaASCII(linhas.tabela);
    marca_ = RegistroLinhasPadrao::Instancia().Registrar(std::move(linhas));
}

RegistrarLinhasPadrao::~RegistrarLinhasPadrao() {
    RegistroLinhasPadrao::Instancia().Remover(marca_);
}

int GravarLinhasPadrao(Conexao& con, const std::vector<std::string>& tabelas) {
    int inseridas = 0;
    for (const auto& def : RegistroLinhasPadrao::Instancia().Todas())
        if (tabelas.empty() || std::find(tabelas.begin(), tabelas.end(), def.tabela) != tabelas.end())
            inseridas += GravarLinhasPadraoDef(con, def);
    return inseridas;
}

} // namespace fw
