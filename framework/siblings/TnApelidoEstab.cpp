#include "framework/siblings/TnApelidoEstab.h"

#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"

namespace fw {

std::string TnApelidoEstab::Apelido(int empresa, int estab) {
    if (estab <= 0) return {};
    const auto chave = std::make_pair(empresa, estab);
    auto it = cache_.find(chave);
    if (it == cache_.end()) it = cache_.emplace(chave, Ler(empresa, estab)).first;
    return it->second;
}

std::string TnApelidoEstab::Ler(int empresa, int estab) const {
    auto rs = ExecutarSQLRO(con_,
                            "SELECT APELIDOESTAB, NOMEESTAB FROM ESTAB "
                            "WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab",
                            {empresa, estab});
    if (rs->IsEmpty()) return {};
    std::string apelido = Trim(rs->Valor(0, 0).AsString());
    return apelido.empty() ? Trim(rs->Valor(0, 1).AsString()) : apelido;
}

} // namespace fw
