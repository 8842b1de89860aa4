#pragma once

// What the two files of the statistics window share. Not for use outside practice/.

#include "billing/BDTStatistikFrm.h"
#include "tree/BaseVirtualTree.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>

#include <vector>

namespace korvanta {

class TBDT_Arzt;
class TBDT_Derudi;
class TBDT_DiagnoseGesamt;
class TBDT_Patient;
class TBDT_Ziffer;
class TBDT_ZifferGesamt;

// The node record of all five trees. A node only refers to model objects; freeing it frees
// nothing.
struct TBDTStatistikNode {
    // 1 for a row under a parent.
    int Child = 0;
    TBDT_Derudi* Derudi = nullptr;
    TBDT_Arzt* Arzt = nullptr;
    TBDT_Patient* Patient = nullptr;
    TBDT_DiagnoseGesamt* DiagnoseGesamt = nullptr;
    TBDT_ZifferGesamt* ZifferGesamt = nullptr;
    TBDT_Ziffer* Ziffer = nullptr;
    // The summary's caption and value.
    QString Caption;
    QString Value;
};

// The record of a row of one of the five trees; null for no row.
inline TBDTStatistikNode* StatistikNodeOf(TBaseVirtualTree* Tv, PVirtualNode Node) {
    return Node ? Tv->GetNodeData<TBDTStatistikNode>(Node) : nullptr;
}

struct TfrmBDTStatistik::TZiffernNachArzt {
    struct TEintrag {
        TBDT_Patient* Patient;
        TBDT_Ziffer* Ziffer;
    };
    // By practice and doctor number, exactly as written; patients in list order, each patient's
    // fee numbers in their order.
    QHash<QPair<QByteArray, QByteArray>, std::vector<TEintrag>> Eintraege;

    const std::vector<TEintrag>& Of(const QByteArray& BSNR, const QByteArray& LANR) const {
        static const std::vector<TEintrag> keine;
        const auto it = Eintraege.constFind({BSNR, LANR});
        return it == Eintraege.cend() ? keine : *it;
    }
    // The patients with a fee number of the pair: a patient's entries follow each other.
    static int PatientenCount(const std::vector<TEintrag>& Eintraege) {
        int count = 0;
        const TBDT_Patient* vorher = nullptr;
        for (const TEintrag& e : Eintraege)
            if (e.Patient != std::exchange(vorher, e.Patient))
                ++count;
        return count;
    }
};

} // namespace korvanta
