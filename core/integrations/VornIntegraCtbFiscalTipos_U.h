#pragma once
// The kinds of fiscal entries the accounting feeds the fiscal module with, as a table of members, stored
// values and captions shared by the configuration register and the integration process.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class TnLancamentosCtbFis { lcfDemaisDocumentos };

struct MembroLancamentoCtbFis {
    TnLancamentosCtbFis membro;
    int valor;
    std::string_view nome;
};

inline constexpr MembroLancamentoCtbFis kLancamentosCtbFis[] = {
    {TnLancamentosCtbFis::lcfDemaisDocumentos, 1, "Demais Documentos (F100/F525)"},
};

class TnLancamentosCtbFisEnum {
public:
    static std::vector<std::string> GetArrayNames();
    static std::vector<int> GetArrayValues();
    static int EnumToValue(TnLancamentosCtbFis membro);
    // Raise EConversao for a value or name that is no member.
    static TnLancamentosCtbFis ValueToEnum(int valor);
    static TnLancamentosCtbFis NameToEnum(std::string_view nome);
    // "Demais Documentos (F100/F525)=1": the items of a combo box or check list.
    static std::string ListaValores();
};

} // namespace vorn
